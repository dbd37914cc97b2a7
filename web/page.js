// The player page: draws the game window from the runtime's answers.
//
// Every player action becomes a script line for the runtime (":run FILE",
// a typed command, ":new FILE", ":exit", ":close"); the runtime answers the
// line's transcript block, and the page draws the four panes, the message
// boxes and the end of the game from it.  A page opened with
// "#walkthrough=LINES" (the script lines, URI-encoded, one per line) plays
// them instead and shows their transcript in #transcript; in it a line
// "[[save]]", "[[load]]" or "[[undo]]" presses that button of the page.
//
// "Сохранить" keeps the game in the browser's storage (one saved game per
// game file name), "Загрузить" takes it back, "Отменить ход" takes the last
// move back; the runtime's own ":save", ":load" and ":undo" do the work.
"use strict";

var Module = (function () {
  var PANES = {
    MainPane: "pane-main",
    SightPane: "pane-sight",
    InventoryPane: "pane-inventory",
    ExitsPane: "pane-exits",
  };

  var SAVE_FILE = "mirvol.sav";  // in the runtime's memory only
  var mainFile = "";
  var history = [];
  var historyAt = 0;

  function $(id) { return document.getElementById(id); }

  function bytesFromBase64(text) {
    var raw = atob(text);
    var bytes = new Uint8Array(raw.length);
    for (var i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  function base64FromBytes(bytes) {
    var raw = "";
    for (var i = 0; i < bytes.length; ++i) raw += String.fromCharCode(bytes[i]);
    return btoa(raw);
  }

  // A block as the runtime writes it for a line that only says something.
  function boxBlock(line, caption, text) {
    return "> " + line + "\n! " + caption + ": " + text + "\n";
  }

  function storageKey() { return "mirvol:" + mainFile + ":saved-game"; }

  // The buttons' work: each answers the block of what it did.
  var BUTTONS = {
    save: function () {
      var block = play(":save " + SAVE_FILE);
      if (parseBlock(block).boxes.length) return block;  // refused: said why
      try {
        localStorage.setItem(storageKey(), base64FromBytes(Module.FS.readFile(SAVE_FILE)));
      } catch (e) {
        return boxBlock("[[save]]", "Error", "Браузер не дал сохранить игру.");
      }
      return block;
    },
    load: function () {
      var saved = null;
      try { saved = localStorage.getItem(storageKey()); } catch (e) { saved = null; }
      if (!saved) return boxBlock("[[load]]", "Мирвол", "Нет сохранённой игры.");
      Module.FS.writeFile(SAVE_FILE, bytesFromBase64(saved));
      return play(":load " + SAVE_FILE);
    },
    undo: function () { return play(":undo"); },
  };

  // The block's escapes (\\, \r, \n, \t, \xHH) back as characters.
  function unescapeText(text) {
    return text.replace(/\\(\\|r|n|t|x[0-9a-f]{2})/g, function (all, what) {
      if (what === "\\") return "\\";
      if (what === "r") return "\r";
      if (what === "n") return "\n";
      if (what === "t") return "\t";
      return String.fromCharCode(parseInt(what.substring(1), 16));
    });
  }

  // A transcript block: its boxes, its panes' lines and the window's state.
  function parseBlock(block) {
    var state = { boxes: [], panes: {}, shown: false };
    var pane = null;
    block.split("\n").forEach(function (line, index) {
      if (index === 0 || line === "") return;  // "> " and the line itself
      var header = /^\[(\w+)\]$/.exec(line);
      if (header && PANES[header[1]]) {
        pane = state.panes[header[1]] = [];
      } else if (line.charAt(0) === "|" && pane) {
        pane.push(unescapeText(line.substring(1)));
      } else if (line.indexOf("[window] ") === 0) {
        state.shown = line === "[window] shown";
        pane = null;
      } else if (line.indexOf("! ") === 0) {
        var colon = line.indexOf(": ");
        state.boxes.push({
          caption: unescapeText(line.substring(2, colon)),
          text: unescapeText(line.substring(colon + 2)),
        });
        pane = null;
      } else {
        pane = null;
      }
    });
    return state;
  }

  // Draws a pane's lines; lines only added below are appended, so that a
  // screen reader reads out only what is new.
  function drawPane(element, lines) {
    var old = element.children;
    var same = old.length <= lines.length;
    for (var i = 0; same && i < old.length; ++i) same = old[i].textContent === lines[i];
    if (!same) element.textContent = "";
    for (var j = element.children.length; j < lines.length; ++j) {
      var div = document.createElement("div");
      div.textContent = lines[j];
      element.appendChild(div);
    }
    element.scrollTop = element.scrollHeight;
  }

  function showBoxes(boxes) {
    var area = $("boxes");
    area.textContent = "";
    boxes.forEach(function (box) {
      var p = document.createElement("p");
      var caption = document.createElement("strong");
      caption.textContent = box.caption;
      p.appendChild(caption);
      p.appendChild(document.createTextNode(" " + box.text));
      area.appendChild(p);
    });
    area.hidden = boxes.length === 0;
  }

  function draw(state) {
    Object.keys(PANES).forEach(function (name) {
      drawPane($(PANES[name]), state.panes[name] || []);
    });
    showBoxes(state.boxes);
    $("ended").hidden = state.shown;
    $("window").classList.toggle("over", !state.shown);
    $("command").disabled = !state.shown;
    $("run").disabled = !state.shown;
    if (!state.shown) $("again").focus();
  }

  function play(line) {
    return Module.ccall("mirvol_play_line", "string", ["string"], [line]);
  }

  function act(line) {
    var state = parseBlock(play(line));
    draw(state);
    return state;
  }

  function start() {
    act(":close");
    act(":run " + mainFile);
    $("command").focus();
  }

  function runCommand(event) {
    event.preventDefault();
    var field = $("command");
    var text = field.value;
    if (text !== "" && history[history.length - 1] !== text) history.push(text);
    historyAt = history.length;
    act(text);
    field.select();  // the next typing replaces the command
  }

  function browseHistory(event) {
    if (event.key !== "ArrowUp" && event.key !== "ArrowDown") return;
    event.preventDefault();
    historyAt += event.key === "ArrowUp" ? -1 : 1;
    historyAt = Math.max(0, Math.min(history.length, historyAt));
    var field = $("command");
    field.value = historyAt < history.length ? history[historyAt] : "";
    field.setSelectionRange(field.value.length, field.value.length);
  }

  function playWalkthrough(text) {
    var lines = text.split("\n");
    if (lines[lines.length - 1] === "") lines.pop();
    var transcript = "";
    var block = "";
    lines.forEach(function (line) {
      if (line.charAt(line.length - 1) === "\r") line = line.substring(0, line.length - 1);
      var pressed = /^\[\[(\w+)\]\]$/.exec(line);
      block = pressed && BUTTONS[pressed[1]] ? BUTTONS[pressed[1]]() : play(line);
      transcript += block;
    });
    if (block) draw(parseBlock(block));
    var pre = $("transcript");
    pre.textContent = transcript;
    pre.hidden = false;
    document.documentElement.setAttribute("data-walkthrough", "done");
  }

  function onReady() {
    var game = JSON.parse($("mirvol-game").textContent);
    var decoder = new TextDecoder("utf-8");
    game.files.forEach(function (file, index) {
      var name = decoder.decode(bytesFromBase64(file[0]));
      Module.FS.writeFile(name, bytesFromBase64(file[1]));
      if (index === 0) mainFile = name;
    });
    document.title = mainFile + " — Мирвол";
    $("title").textContent = mainFile;
    $("command-form").addEventListener("submit", runCommand);
    $("command").addEventListener("keydown", browseHistory);
    $("restart").addEventListener("click", function () {
      if ($("command").disabled) start(); else act(":new " + mainFile);
    });
    $("exit").addEventListener("click", function () { act(":exit"); });
    $("close").addEventListener("click", function () { act(":close"); });
    Object.keys(BUTTONS).forEach(function (name) {
      $(name).addEventListener("click", function () {
        var block = BUTTONS[name]();
        var state = parseBlock(block);
        if (block.indexOf("[window] ") < 0) showBoxes(state.boxes); else draw(state);
        if (!$("command").disabled) $("command").focus();
      });
    });
    $("again").addEventListener("click", start);
    $("about").addEventListener("click", function () {
      showBoxes([{ caption: "About", text: "Интерпретатор текстовых игр" }]);
    });
    var hash = location.hash;
    if (hash.indexOf("#walkthrough=") === 0) {
      playWalkthrough(decodeURIComponent(hash.substring("#walkthrough=".length)));
    } else {
      act(":run " + mainFile);
      $("command").focus();
    }
    document.documentElement.setAttribute(
      "data-first-location-ms", String(Math.round(performance.now())));
  }

  return { onRuntimeInitialized: onReady };
})();
