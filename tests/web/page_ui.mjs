// The published page driven as a player drives it, in headless Chromium
// (DevTools protocol over a pipe, no network): typing and Enter, the
// history keys, the selected command, the typed command in the story, a
// long story shown at its last line, the boxes, the end of the game
// announced and "Сыграть ещё раз"; the autosave and «Продолжить» when the
// page is opened again, named saves, «Новая» and «Закрыть» asking first,
// saves written to a file and read back.
//
//   node page_ui.mjs CHROMIUM MIRVOL-PLAY GAME
import { spawnSync } from "node:child_process";
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { launch, openPage, openTab, removeProfile } from "./devtools.mjs";

const [chromium, play, game] = process.argv.slice(2);
const profile = mkdtempSync(join(tmpdir(), "mirvol-ui-"));
const page = join(profile, "page.html");
const exported = spawnSync(play, ["--export-html", game, page], { stdio: "inherit" });
if (exported.status !== 0) {
  console.log("FAILED: mirvol-play --export-html");
  process.exit(1);
}
// The page's questions (window.confirm): each is noted and answered with
// `dialogAnswer`.
const dialogs = [];
let dialogAnswer = true;
const chrome = launch(chromium, profile, (message, reply) => {
  if (message.method === "Page.javascriptDialogOpening") {
    dialogs.push(message.params.message);
    reply("Page.handleJavaScriptDialog", { accept: dialogAnswer }, message.sessionId);
  }
});
const send = chrome.send;

// Runs `body` (the text of a function) in the page; answers its value.
let session;
async function inPage(body) {
  const { result, exceptionDetails } = await send("Runtime.evaluate", {
    expression: `(${body})()`, returnByValue: true, awaitPromise: true,
  }, session);
  if (exceptionDetails) throw new Error(exceptionDetails.exception?.description);
  return result.value;
}

// What a player sees: the panes' lines, the boxes, the end, the field.
const look = `function () {
  const lines = (id) => [...document.getElementById(id).children].map((d) => d.textContent);
  const field = document.getElementById("command");
  // Shown as the player sees it: laid out, not only without the attribute.
  const shown = (id) => document.getElementById(id).getClientRects().length > 0;
  return {
    main: lines("pane-main"), sight: lines("pane-sight"),
    inventory: lines("pane-inventory"), exits: lines("pane-exits"),
    boxes: !shown("boxes") ? "" : document.getElementById("boxes").textContent,
    ended: shown("ended"),
    field: field.value, selected: field.value.substring(field.selectionStart, field.selectionEnd),
    disabled: field.disabled, saveDisabled: document.getElementById("save").disabled,
    announce: document.getElementById("announce").textContent,
    resume: !shown("resume") ? "" :
      document.getElementById("resume-text").textContent,
    saves: [...document.querySelectorAll("#saves-list .save-what")].map((e) => e.textContent),
  };
}`;
const type = (text) => `function () {
  const field = document.getElementById("command");
  field.value = ${JSON.stringify(text)};
  document.getElementById("command-form").requestSubmit();
}`;
const key = (name) => `function () {
  document.getElementById("command").dispatchEvent(
    new KeyboardEvent("keydown", { key: "${name}", bubbles: true, cancelable: true }));
}`;
const click = (id) => `function () { document.getElementById("${id}").click(); }`;

let passed = 0;
let failed = 0;
function check(what, got, expected) {
  const a = JSON.stringify(got);
  const b = JSON.stringify(expected);
  if (a === b) { ++passed; return; }
  ++failed;
  console.log(`FAILED ${what}\n  got:      ${a}\n  expected: ${b}`);
}

try {
  session = await openTab(send);
  await send("Page.enable", {}, session);
  // Opens the page (again) and waits until it shows its first location.
  const open = () => openPage(send, session, "file://" + page);
  await open();

  let s = await inPage(look);
  check("start: the first location", s.main[0], "ПРИЧАЛ");
  check("start: exits", s.exits, ["ВЫХОДЫ", "Север"]);
  check("start: field ready", [s.disabled, s.ended], [false, false]);

  await inPage(type("взять записку"));
  s = await inPage(look);
  check("Enter runs the command, echoed in the story", s.main.slice(-2),
        ["> взять записку", "Сделано."]);
  check("the command stays, selected", [s.field, s.selected], ["взять записку", "взять записку"]);
  check("inventory redrawn", s.inventory.slice(-2), ["ИНВЕНТАРЬ", "записка"]);

  await inPage(type("север"));
  await inPage(type("осмотреть \"записку"));
  s = await inPage(look);
  check("a script error shows its box", s.boxes.startsWith("Ошибка"), true);
  check("a move to another place: the command, then the place", s.main.slice(0, 2),
        ["> север", "ТРОПА"]);

  await inPage(key("ArrowUp"));
  check("Up: the last command", (await inPage(look)).field, "осмотреть \"записку");
  await inPage(key("ArrowUp"));
  await inPage(key("ArrowUp"));
  check("Up, Up: earlier ones", (await inPage(look)).field, "взять записку");
  await inPage(key("ArrowUp"));
  check("Up stops at the first", (await inPage(look)).field, "взять записку");
  await inPage(key("ArrowDown"));
  await inPage(key("ArrowDown"));
  await inPage(key("ArrowDown"));
  check("Down past the last: empty", (await inPage(look)).field, "");

  // A story longer than its pane shows its last line once the frame is
  // drawn, and the pane is scrolled no more when it is.
  for (let i = 0; i < 8; ++i) await inPage(type("прыгнуть"));
  const atEnd = `async function () {
    await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
    const pane = document.getElementById("pane-main");
    return [pane.scrollHeight > pane.clientHeight,
            pane.scrollTop + pane.clientHeight >= pane.scrollHeight - 1,
            pane.lastElementChild.textContent];
  }`;
  check("a long story: scrolled to its last line", await inPage(atEnd),
        [true, true, "Я вас не понял."]);
  await inPage(`function () { document.getElementById("pane-main").scrollTop = 0; }`);
  await inPage(type("прыгнуть"));
  check("and again after the player scrolled up", await inPage(atEnd),
        [true, true, "Я вас не понял."]);

  await inPage(click("about"));
  check("О программе", (await inPage(look)).boxes, "О программе Мирвол — интерпретатор текстовых игр.");

  // Opened again: the game as it was after the last command, offered by
  // «Продолжить».
  await open();
  s = await inPage(look);
  check("opened again: a fresh start, «Продолжить» offered", [s.main[0], s.resume.startsWith(
        "Незаконченная игра: ТРОПА, "), s.inventory], [
        "ПРИЧАЛ", true, ["ИНВЕНТАРЬ", "У вас ничего нет."]]);
  check("«Продолжить» has the focus", await inPage(`function () {
      return document.activeElement.id; }`), "continue");
  await inPage(click("continue"));
  s = await inPage(look);
  check("«Продолжить»: the game goes on", [s.main[0], s.inventory.slice(-1), s.resume],
        ["ТРОПА", ["записка"], ""]);

  // Named saves: listed with their place; «Новая» in the middle of a game
  // asks, and the game left is kept.
  await inPage(click("save"));
  await inPage(`function () {
    document.getElementById("save-name").value = "у тропы";
    document.getElementById("save-form").requestSubmit(); }`);
  s = await inPage(look);
  check("a named save, with its place", s.saves.map((t) => t.split(",")[0]),
        ["у тропы — ТРОПА"]);
  dialogAnswer = false;
  await inPage(click("restart"));
  s = await inPage(look);
  check("«Новая» refused: asked, the game goes on", [dialogs.length, s.main[0]], [1, "ТРОПА"]);
  dialogAnswer = true;
  await inPage(click("restart"));
  s = await inPage(look);
  check("«Новая» accepted: a fresh start, the game left kept", [dialogs.length, s.main[0],
        s.saves.map((t) => t.split(",")[0]).sort()], [2, "ПРИЧАЛ",
        ["Перед новой игрой — ТРОПА", "у тропы — ТРОПА"]]);
  check("«Новая» at the start asks nothing", await inPage(`function () {
      document.getElementById("restart").click(); return document.getElementById("pane-main")
        .children[0].textContent; }`), "ПРИЧАЛ");
  check("no question then", dialogs.length, 2);

  // The saves to a file and back, into a browser that has none.
  const exported = await inPage(`async function () {
    let blob = null;
    const create = URL.createObjectURL;
    URL.createObjectURL = (b) => { blob = b; return create(b); };
    document.getElementById("saves-export").click();
    URL.createObjectURL = create;
    return blob ? await blob.text() : ""; }`);
  check("exported: both saves", (JSON.parse(exported || "{}").slots || []).length, 2);
  await inPage(`function () { localStorage.clear(); }`);
  const imported = (text) => `async function () {
    document.getElementById("boxes").hidden = true;
    const input = document.getElementById("saves-file");
    const files = new DataTransfer();
    files.items.add(new File([${JSON.stringify(text)}], "saves.json"));
    input.files = files.files;
    input.dispatchEvent(new Event("change"));
    for (let i = 0; i < 50 && document.getElementById("boxes").hidden; ++i)
      await new Promise((r) => setTimeout(r, 20));
    return document.getElementById("boxes").textContent; }`;
  check("imported", await inPage(imported(exported)), "Мирвол Сохранений добавлено: 3.");
  s = await inPage(look);
  check("imported: listed", s.saves.length, 3);
  check("the same file again adds nothing", await inPage(imported(exported)),
        "Мирвол Сохранений добавлено: 0.");
  check("another game's saves are refused", await inPage(imported(
        exported.replace(/"game": "[0-9a-f]+"/, '"game": "0000000000000000"'))),
        "Ошибка Эти сохранения от другой игры («lighthouse.scn»).");
  check("not a file of saves", await inPage(imported("{}")),
        "Ошибка Это не файл сохранений Мирвола.");

  await inPage(type("взять записку"));
  await inPage(click("exit"));
  s = await inPage(look);
  check("Выход: the end, the field and the save off, the panes kept, the end announced",
        [s.ended, s.disabled, s.saveDisabled, s.main.length > 0, s.announce],
        [true, true, true, true, "Игра окончена."]);
  check("Сыграть ещё раз has the focus", await inPage(`function () {
      return document.activeElement.id; }`), "again");

  await inPage(click("again"));
  s = await inPage(look);
  check("Сыграть ещё раз: a fresh start", [s.ended, s.main[0], s.inventory, s.announce],
        [false, "ПРИЧАЛ", ["ИНВЕНТАРЬ", "У вас ничего нет."], ""]);

  await inPage(type("взять записку"));
  dialogAnswer = false;
  await inPage(click("close"));
  check("«Закрыть» in the middle of a game asks", [dialogs.length, (await inPage(look)).ended],
        [3, false]);
  dialogAnswer = true;
  await inPage(click("close"));
  s = await inPage(look);
  check("«Закрыть»: empty panes, the end", [s.ended, s.main, s.exits], [true, [], []]);

  check("the page speaks Russian", await inPage(`function () {
      return [...document.querySelectorAll("button")].map((b) => b.textContent)
        .filter((t) => /[A-Za-z]/.test(t)); }`), []);

  check("labelled field and live panes", await inPage(`function () {
      return [document.querySelector("label[for=command]").textContent,
              ...["pane-main", "pane-sight", "pane-inventory", "pane-exits"].map(
                (id) => document.getElementById(id).getAttribute("aria-live"))]; }`),
        ["Команда", "polite", "polite", "polite", "polite"]);
} catch (e) {
  ++failed;
  console.log("FAILED: " + e.message);
} finally {
  await chrome.close();
  removeProfile(profile);
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
