// The player page: draws the game window from the runtime's answers.
//
// Every player action becomes a script line for the runtime (":run FILE",
// a typed command, ":new FILE", ":exit", ":close"); the runtime answers the
// line's transcript block, and the page draws the four panes, the message
// boxes and the end of the game from it.  The story shows each typed
// command as "> команда" before what it printed.
//
// A published game's start is the same for every player, so the page
// carries the block its runtime answered for it when the game was
// published ("first") and draws it as soon as this script has run, long
// before the module is compiled and the runtime made; the root then notes
// data-first-location-ms.  When the runtime is ready it starts the game as
// ever and draws the same block again (nothing changes on the page), then
// carries out, in order, the commands and buttons the player used while it
// was not, and notes data-ready-ms: from then on the page takes commands
// at once.  A page without the block draws the game when its runtime is
// ready and notes both marks then.
//
// Saved games live in the browser's storage under the game itself (a hash
// of its packed files, written into the page with them), never under its
// file name, so two games of the same name keep their own saves.  There
// are named saves, each with its date and the place it was made, and an
// autosave made after every command: a page opened again offers
// «Продолжить».  «Новая» and «Закрыть» in the middle of a game ask first,
// and the game left is kept among the saves.  Saves can be written to a
// file and read back from one.  The runtime's own ":save", ":load" and
// ":undo" do the work.
//
// A page built for tests (its game says "tests") opened with
// "#walkthrough=LINES" (the script lines, URI-encoded, one per line) plays
// them instead and shows their transcript in #transcript; in it a line
// "[[save]]", "[[save:NAME]]", "[[load]]", "[[load:NAME]]" or "[[undo]]"
// presses that button of the page.  A published page ignores the address.
"use strict";

var Module = (function () {
  var PANES = {
    MainPane: "pane-main",
    SightPane: "pane-sight",
    InventoryPane: "pane-inventory",
    ExitsPane: "pane-exits",
  };

  // The runtime's box captions as the page shows them.
  var CAPTIONS = {
    Error: "Ошибка",
    ERROR: "Ошибка",
    Warning: "Предупреждение",
    Information: "Сообщение",
    About: "О программе",
  };

  var SAVE_FILE = "mirvol.sav";  // in the runtime's memory only
  var DEFAULT_SLOT = "Сохранение";
  var BEFORE_NEW_SLOT = "Перед новой игрой";
  var BEFORE_CLOSE_SLOT = "Перед закрытием";
  var BEFORE_LOAD_SLOT = "Перед загрузкой";
  var SAVES_FORMAT = "mirvol-saves";

  var mainFile = "";
  var gameHash = "";
  var history = [];
  var historyAt = 0;
  var shown = false;      // the game window is shown: a game goes on
  var untouched = false;  // the game is as it started: nothing to lose
  var place = "";         // the first line of the story: where the player is
  var mainLines = [];     // the story's lines as the runtime last gave them
  var offered = null;     // the autosave offered by «Продолжить», until answered

  function $(id) { return document.getElementById(id); }

  // By the browser's own decoder where there is one.
  function bytesFromBase64(text) {
    if (typeof Uint8Array.fromBase64 === "function") return Uint8Array.fromBase64(text);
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

  // ---- The saves of this game in the browser's storage:
  // {"autosave": SAVE or null, "slots": [SAVE...]}, a SAVE being
  // {"name", "date" (ISO 8601), "place", "data" (the save file, base64)}.

  function storageKey() { return "mirvol:game:" + gameHash; }

  function readSaves() {
    var saves = null;
    try { saves = JSON.parse(localStorage.getItem(storageKey()) || "null"); } catch (e) { saves = null; }
    if (!saves || typeof saves !== "object") saves = {};
    if (!Array.isArray(saves.slots)) saves.slots = [];
    if (!saves.autosave) saves.autosave = null;
    return saves;
  }

  function writeSaves(saves) {
    try {
      localStorage.setItem(storageKey(), JSON.stringify(saves));
      return true;
    } catch (e) {
      return false;
    }
  }

  function isSave(save) {
    return !!save && typeof save.name === "string" && typeof save.date === "string" &&
      typeof save.place === "string" && typeof save.data === "string";
  }

  // Puts `save` among the slots: one of the same name is replaced.
  function putSlot(saves, save) {
    saves.slots = saves.slots.filter(function (s) { return s.name !== save.name; });
    saves.slots.push(save);
  }

  function shownDate(iso) {
    var date = new Date(iso);
    if (isNaN(date.getTime())) return iso;
    return date.toLocaleString("ru-RU", {
      day: "numeric", month: "long", year: "numeric", hour: "2-digit", minute: "2-digit",
    });
  }

  // The game in progress as a save named `name`: {save} or, when the
  // runtime refused, {block} saying why.
  function snapshot(name) {
    var block = play(":save " + SAVE_FILE);
    if (parseBlock(block).boxes.length) return { block: block };
    return {
      block: block,
      save: {
        name: name,
        date: new Date().toISOString(),
        place: place,
        data: base64FromBytes(Module.FS.readFile(SAVE_FILE)),
      },
    };
  }

  function restore(save) {
    Module.FS.writeFile(SAVE_FILE, bytesFromBase64(save.data));
    var block = play(":load " + SAVE_FILE);
    if (!parseBlock(block).boxes.length) untouched = false;
    return block;
  }

  // Keeps the game in progress as the autosave.  An autosave still offered
  // by «Продолжить» is not lost: it becomes a named save first.
  function autosave() {
    if (!shown) return;
    var made = snapshot("");
    if (!made.save) return;
    var saves = readSaves();
    if (offered) {
      offered.name = "Автосохранение " + shownDate(offered.date);
      putSlot(saves, offered);
      offerContinue(null);
    }
    saves.autosave = made.save;
    writeSaves(saves);
  }

  // Keeps the game in progress under `name` before it is left.
  function keepBeforeLeaving(name) {
    if (!shown || untouched) return;
    var made = snapshot(name);
    if (!made.save) return;
    var saves = readSaves();
    putSlot(saves, made.save);
    writeSaves(saves);
    drawSaves();
  }

  // The buttons' work, also pressed by a walkthrough's "[[NAME]]" or
  // "[[NAME:ARGUMENT]]" line: each answers the block of what it did.
  var BUTTONS = {
    save: function (name) {
      var line = "[[save" + (name ? ":" + name : "") + "]]";
      if (!shown) return boxBlock(line, "Мирвол", "Игра окончена: сохранять нечего.");
      var made = snapshot(name || DEFAULT_SLOT);
      if (!made.save) return made.block;  // refused: said why
      var saves = readSaves();
      putSlot(saves, made.save);
      if (!writeSaves(saves)) return boxBlock(line, "Ошибка", "Браузер не дал сохранить игру.");
      drawSaves();
      return made.block;
    },
    load: function (name) {
      var line = "[[load" + (name ? ":" + name : "") + "]]";
      var slots = readSaves().slots;
      var save = null;
      slots.forEach(function (s) {
        if (name ? s.name === name : !save || s.date >= save.date) save = s;
      });
      if (!save) return boxBlock(line, "Мирвол", "Нет сохранённой игры.");
      offerContinue(null);
      return restore(save);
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
    var state = { boxes: [], panes: {}, shown: false, hasWindow: false };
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
        state.hasWindow = true;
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

  function addLine(element, text, className) {
    var div = document.createElement("div");
    div.textContent = text;
    if (className) div.className = className;
    element.appendChild(div);
  }

  // Panes to show at their last line, scrolled all at once just before the
  // next frame is drawn.  A pane's height read while the others were still
  // being written made the browser lay the page out again for each pane;
  // read at the frame, the page is laid out once, as the frame needs anyway,
  // and the player never sees a pane before it is scrolled.
  var toScroll = [];
  var scrollAsked = false;

  function scrollToEnd(element) {
    if (toScroll.indexOf(element) < 0) toScroll.push(element);
    if (scrollAsked) return;
    scrollAsked = true;
    requestAnimationFrame(function () {
      var panes = toScroll;
      toScroll = [];
      scrollAsked = false;
      var heights = panes.map(function (pane) { return pane.scrollHeight; });
      panes.forEach(function (pane, i) { pane.scrollTop = heights[i]; });
    });
  }

  // Draws a pane's lines; lines only added below are appended, so that a
  // screen reader reads out only what is new.
  function drawPane(element, lines) {
    var old = element.children;
    var same = old.length <= lines.length;
    for (var i = 0; same && i < old.length; ++i) same = old[i].textContent === lines[i];
    if (!same) element.textContent = "";
    for (var j = element.children.length; j < lines.length; ++j) addLine(element, lines[j]);
    scrollToEnd(element);
  }

  // Draws the story: the lines the runtime added below the earlier ones,
  // after the typed command `echo` when there is one; a story the runtime
  // began afresh is drawn afresh, the command first.
  function drawStory(lines, echo) {
    var element = $("pane-main");
    var added = lines.length >= mainLines.length;
    for (var i = 0; added && i < mainLines.length; ++i) added = mainLines[i] === lines[i];
    var from = added ? mainLines.length : 0;
    if (!added) element.textContent = "";
    if (echo !== undefined) addLine(element, "> " + echo, "echo");
    for (var j = from; j < lines.length; ++j) addLine(element, lines[j]);
    mainLines = lines.slice();
    place = lines.length ? lines[0] : "";
    scrollToEnd(element);
  }

  function showBoxes(boxes) {
    var area = $("boxes");
    area.textContent = "";
    boxes.forEach(function (box) {
      var p = document.createElement("p");
      var caption = document.createElement("strong");
      caption.textContent = CAPTIONS[box.caption] || box.caption;
      p.appendChild(caption);
      p.appendChild(document.createTextNode(" " + box.text));
      area.appendChild(p);
    });
    area.hidden = boxes.length === 0;
  }

  // The game window's state: the panes, the boxes, whether it goes on.
  function draw(state, echo) {
    Object.keys(PANES).forEach(function (name) {
      if (name === "MainPane") drawStory(state.panes[name] || [], echo);
      else drawPane($(PANES[name]), state.panes[name] || []);
    });
    showBoxes(state.boxes);
    var ended = shown && !state.shown;
    shown = state.shown;
    $("ended").hidden = shown;
    $("window").classList.toggle("over", !shown);
    $("command").disabled = !shown;
    $("run").disabled = !shown;
    $("save").disabled = !shown;
    $("save-name-button").disabled = !shown;
    // The live region changes, so the end is read out.
    $("announce").textContent = ended ? "Игра окончена." : shown ? "" : $("announce").textContent;
    if (!shown) $("again").focus();
  }

  function play(line) {
    return Module.ccall("mirvol_play_line", "string", ["string"], [line]);
  }

  function act(line, echo) {
    var state = parseBlock(play(line));
    draw(state, echo);
    return state;
  }

  // A block a button answered: the window redrawn when it tells it.
  function showButtonBlock(block) {
    var state = parseBlock(block);
    if (state.hasWindow) draw(state); else showBoxes(state.boxes);
    return state;
  }

  function start() {
    act(":close");
    act(":run " + mainFile);
    untouched = true;
    $("command").focus();
  }

  // A typed command, carried out at once or, before the runtime is ready,
  // once it is.
  function runCommand(event) {
    event.preventDefault();
    var field = $("command");
    var text = field.value;
    if (text !== "" && history[history.length - 1] !== text) history.push(text);
    historyAt = history.length;
    if (ready) enter(text); else pending.push(function () { enter(text); });
    field.select();  // the next typing replaces the command
  }

  function enter(text) {
    act(text, text);
    untouched = false;
    autosave();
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

  // Whether a game in progress may be left: asked unless it is as it started.
  function mayLeave(question) {
    return !shown || untouched || window.confirm(question);
  }

  // ---- «Продолжить»: the autosave a page opened again finds.

  function offerContinue(save) {
    offered = save;
    $("resume").hidden = !save;
    if (save) {
      $("resume-text").textContent = "Незаконченная игра: " + (save.place || "без названия") +
        ", " + shownDate(save.date) + ".";
    }
  }

  function continueGame() {
    var save = offered;
    if (!save) return;
    offerContinue(null);
    var state = showButtonBlock(restore(save));
    if (!state.boxes.length) autosave();
    $("command").focus();
  }

  // ---- The saves panel: a name to save under, the saves with their date
  // and place, each loaded or deleted; to a file and back.

  function drawSaves() {
    var list = $("saves-list");
    list.textContent = "";
    var slots = readSaves().slots.slice().sort(function (a, b) {
      return a.date < b.date ? 1 : a.date > b.date ? -1 : 0;
    });
    slots.forEach(function (save) {
      var item = document.createElement("li");
      var what = document.createElement("span");
      what.className = "save-what";
      what.textContent = save.name + " — " + (save.place || "без названия") + ", " +
        shownDate(save.date);
      item.appendChild(what);
      var load = document.createElement("button");
      load.type = "button";
      load.textContent = "Загрузить";
      load.setAttribute("aria-label", "Загрузить «" + save.name + "»");
      load.addEventListener("click", whenReady(function () {
        if (!mayLeave("Загрузить «" + save.name + "»? Текущая игра будет сохранена как «" +
                      BEFORE_LOAD_SLOT + "».")) return;
        keepBeforeLeaving(BEFORE_LOAD_SLOT);  // `save` was read before: it stays as it was
        offerContinue(null);
        var state = showButtonBlock(restore(save));
        if (!state.boxes.length) {
          autosave();
          $("saves").hidden = true;
          $("command").focus();
        }
      }));
      item.appendChild(load);
      var remove = document.createElement("button");
      remove.type = "button";
      remove.textContent = "Удалить";
      remove.setAttribute("aria-label", "Удалить «" + save.name + "»");
      remove.addEventListener("click", function () {
        if (!window.confirm("Удалить сохранение «" + save.name + "»?")) return;
        var saves = readSaves();
        saves.slots = saves.slots.filter(function (s) { return s.name !== save.name; });
        writeSaves(saves);
        drawSaves();
      });
      item.appendChild(remove);
      list.appendChild(item);
    });
    $("saves-empty").hidden = slots.length > 0;
  }

  // Shows the saves panel, its name field ready when `saving` and the game
  // goes on, else its first «Загрузить».
  function openSaves(saving) {
    drawSaves();
    $("saves").hidden = false;
    if (!$("save-name").value) $("save-name").value = place;
    var first = $("saves-list").querySelector("button");
    if (saving && shown) $("save-name").focus();
    else if (first) first.focus();
    else $("saves-hide").focus();
  }

  function saveNamed(event) {
    event.preventDefault();
    var name = $("save-name").value.trim() || DEFAULT_SLOT;
    showButtonBlock(BUTTONS.save(name));
    $("save-name").value = "";
  }

  // The saves of this game as a file's text.
  function exportText() {
    var saves = readSaves();
    return JSON.stringify({
      format: SAVES_FORMAT, version: 1, game: gameHash, file: mainFile,
      autosave: saves.autosave, slots: saves.slots,
    }, null, 1);
  }

  function exportSaves() {
    var blob = new Blob([exportText()], { type: "application/json" });
    var link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = mainFile.replace(/\.[^.]*$/, "") + "-saves.json";
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 1000);
  }

  // Takes in the saves of a file: only those of this game.  A save whose
  // name is taken by a different save gets a number.  Answers what to say.
  function importText(text) {
    var file = null;
    try { file = JSON.parse(text); } catch (e) { file = null; }
    if (!file || file.format !== SAVES_FORMAT || !Array.isArray(file.slots))
      return { caption: "Ошибка", text: "Это не файл сохранений Мирвола." };
    if (file.game !== gameHash)
      return { caption: "Ошибка", text: "Эти сохранения от другой игры" +
        (typeof file.file === "string" ? " («" + file.file + "»)" : "") + "." };
    var incoming = file.slots.filter(isSave);
    if (isSave(file.autosave))
      incoming.push(Object.assign({}, file.autosave, {
        name: "Автосохранение " + shownDate(file.autosave.date) }));
    var saves = readSaves();
    var added = 0;
    incoming.forEach(function (save) {
      var same = saves.slots.filter(function (s) { return s.name === save.name; })[0];
      if (same && same.date === save.date && same.data === save.data) return;
      var name = save.name;
      for (var n = 2; saves.slots.some(function (s) { return s.name === name; }); ++n)
        name = save.name + " (" + n + ")";
      saves.slots.push({ name: name, date: save.date, place: save.place, data: save.data });
      ++added;
    });
    if (!writeSaves(saves)) return { caption: "Ошибка", text: "Браузер не дал сохранить игру." };
    drawSaves();
    return { caption: "Мирвол", text: "Сохранений добавлено: " + added + "." };
  }

  function importSaves() {
    var input = $("saves-file");
    var file = input.files && input.files[0];
    if (!file) return;
    var reader = new FileReader();
    reader.onload = function () {
      showBoxes([importText(String(reader.result))]);
      input.value = "";
    };
    reader.onerror = function () {
      showBoxes([{ caption: "Ошибка", text: "Не прочитать файл." }]);
      input.value = "";
    };
    reader.readAsText(file);
  }

  // ---- A walkthrough in the address (pages built for tests only).

  function playWalkthrough(text) {
    var lines = text.split("\n");
    if (lines[lines.length - 1] === "") lines.pop();
    var transcript = "";
    var block = "";
    lines.forEach(function (line) {
      if (line.charAt(line.length - 1) === "\r") line = line.substring(0, line.length - 1);
      var pressed = /^\[\[(\w+)(?::(.*))?\]\]$/.exec(line);
      if (pressed && BUTTONS[pressed[1]]) {
        block = BUTTONS[pressed[1]](pressed[2]);
      } else {
        block = play(line);
      }
      var state = parseBlock(block);
      if (state.hasWindow) shown = state.shown;
      if (state.panes.MainPane) place = state.panes.MainPane[0] || "";
      transcript += block;
    });
    if (block) draw(parseBlock(block));
    var pre = $("transcript");
    pre.textContent = transcript;
    pre.hidden = false;
    document.documentElement.setAttribute("data-walkthrough", "done");
  }

  // ---- Before the runtime is ready: the game's start, as the runtime
  // gave it when the game was published, is drawn at once; what the player
  // does meanwhile is kept and done, in order, once the runtime is ready.

  var game = JSON.parse($("mirvol-game").textContent);
  var walkthrough = game.tests === true && location.hash.indexOf("#walkthrough=") === 0;
  var ready = false;
  var pending = [];  // functions, in the order the player asked for them
  var drawnFirst = false;  // the start was drawn before the runtime was ready

  function mark(name) {
    document.documentElement.setAttribute(name, String(Math.round(performance.now())));
  }

  // `handler` now, or once the runtime is ready.
  function whenReady(handler) {
    return function (event) {
      if (event && event.type === "submit") event.preventDefault();
      if (ready) handler(event);
      else pending.push(function () { handler(event); });
    };
  }

  function listen() {
    $("command-form").addEventListener("submit", runCommand);
    $("command").addEventListener("keydown", browseHistory);
    $("restart").addEventListener("click", whenReady(function () {
      if (!shown) { start(); return; }
      if (!mayLeave("Начать новую игру? Текущая игра будет сохранена как «" +
                    BEFORE_NEW_SLOT + "».")) return;
      keepBeforeLeaving(BEFORE_NEW_SLOT);
      act(":new " + mainFile);
      untouched = true;
      autosave();
      $("command").focus();
    }));
    $("exit").addEventListener("click", whenReady(function () { act(":exit"); }));
    $("close").addEventListener("click", whenReady(function () {
      if (!mayLeave("Закрыть игру? Она будет сохранена как «" + BEFORE_CLOSE_SLOT + "».")) return;
      keepBeforeLeaving(BEFORE_CLOSE_SLOT);
      act(":close");
    }));
    $("save").addEventListener("click", function () { openSaves(true); });
    $("load").addEventListener("click", function () { openSaves(false); });
    $("undo").addEventListener("click", whenReady(function () {
      var state = showButtonBlock(BUTTONS.undo());
      if (!state.boxes.length) autosave();
      if (shown) $("command").focus();
    }));
    $("save-form").addEventListener("submit", whenReady(saveNamed));
    $("saves-hide").addEventListener("click", function () {
      $("saves").hidden = true;
      if (shown) $("command").focus();
    });
    $("saves-export").addEventListener("click", exportSaves);
    $("saves-import").addEventListener("click", function () { $("saves-file").click(); });
    $("saves-file").addEventListener("change", importSaves);
    $("continue").addEventListener("click", continueGame);
    $("again").addEventListener("click", whenReady(start));
    $("about").addEventListener("click", function () {
      showBoxes([{ caption: "About", text: "Мирвол — интерпретатор текстовых игр." }]);
    });
  }

  // The page as far as it goes without its runtime: the game's name, the
  // buttons, and its start when the page carries it.
  function startPage() {
    gameHash = game.key;  // the packed files' hash, written when the game was published
    mainFile = new TextDecoder("utf-8").decode(bytesFromBase64(game.files[0][0]));
    document.title = mainFile + " — Мирвол";
    $("title").textContent = mainFile;
    listen();
    if (typeof game.first !== "string" || walkthrough) return;
    draw(parseBlock(new TextDecoder("utf-8").decode(bytesFromBase64(game.first))));
    untouched = true;
    drawnFirst = true;
    $("command").focus();
    mark("data-first-location-ms");
  }

  function onReady() {
    var decoder = new TextDecoder("utf-8");
    // [NAME, BYTES], or [NAME, INDEX] for a file another name already
    // brought; a name with folders (a continuation in a subfolder, or by
    // its full name) gets them, so it is found as on disk.
    var contents = [];
    game.files.forEach(function (file, index) {
      var name = decoder.decode(bytesFromBase64(file[0]));
      contents[index] = typeof file[1] === "number" ? contents[file[1]] : bytesFromBase64(file[1]);
      var slash = name.lastIndexOf("/");
      if (slash > 0) Module.FS.mkdirTree(name.substring(0, slash));
      Module.FS.writeFile(name, contents[index]);
    });
    if (walkthrough) {
      playWalkthrough(decodeURIComponent(location.hash.substring("#walkthrough=".length)));
    } else {
      // The same block as the one drawn before, when there was one: the
      // page does not change.
      act(":run " + mainFile);
      untouched = true;
      var saves = readSaves();
      if (shown && isSave(saves.autosave)) offerContinue(saves.autosave);
      if (offered) $("continue").focus();
      else if (!drawnFirst) $("command").focus();
    }
    if (!drawnFirst) mark("data-first-location-ms");
    ready = true;
    var asked = pending;
    pending = [];
    asked.forEach(function (handler) { handler(); });
    mark("data-ready-ms");
  }

  // Settled once the start drawn before the runtime is on the screen: the
  // frame that shows it is drawn first, and only then is the runtime's
  // script run and the runtime made (which take the page's thread).  At
  // once without that start, or in a tab not shown, which draws no frames.
  function startShown() {
    if (!drawnFirst || document.hidden) return Promise.resolve();
    return new Promise(function (resolve) {
      requestAnimationFrame(function () { setTimeout(resolve, 0); });
    });
  }

  // The runtime is made of the module web/start.js has been compiling.
  function instantiateWasm(imports, receiveInstance) {
    mirvolModule.then(function (module) {
      return WebAssembly.instantiate(module, imports);
    }).then(receiveInstance, function (error) {
      showBoxes([{ caption: "Ошибка", text: "Игра не запускается в этом браузере: " + error }]);
    });
    return {};  // the runtime's exports come later, to receiveInstance
  }

  // The runtime's script is kept in the page as text, after this script and
  // the module's, and run only once the page is parsed and then the start
  // drawn before it is on the screen: read and run where it stands it would
  // hold that frame back (on a first visit the browser has nothing of it
  // compiled).  The element run is taken out again, so the page's markup is
  // the same before and after.
  function runRuntime() {
    var script = document.createElement("script");
    script.textContent = $("mirvol-runtime").textContent;
    document.body.appendChild(script);  // runs here and now
    script.remove();
  }

  function parsed() {
    if (document.readyState !== "loading") return Promise.resolve();
    return new Promise(function (resolve) {
      document.addEventListener("DOMContentLoaded", function () { resolve(); });
    });
  }

  startPage();
  parsed().then(startShown).then(runRuntime);
  return { onRuntimeInitialized: onReady, instantiateWasm: instantiateWasm };
})();
