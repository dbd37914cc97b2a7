// The published page's start against a blank page, in headless Chromium:
// the time from the navigation until the page shows its first location (the
// moment its script notes in data-first-location-ms), against the time from
// the navigation until a blank page has loaded (noted the same way by the
// blank page's own script).  The pages are opened in turn in one tab, RUNS
// times each, which of them goes first taking turns; reported: each time,
// the medians and each page's ratio to the blank page.  More pages (the
// same game published by another build) are measured in the same rounds,
// so that they meet the same load.  With --fresh every opening is a first
// visit: a new browser context each time, so a new renderer that has
// compiled nothing before (the browser keeps a compiled module for the
// next opening of the same page in the same renderer).  Each page is also
// timed to the frame drawn after its mark (noted by a script the benchmark
// puts in every page it opens, once that frame's callbacks have run), so
// that work a page leaves to its next frame is counted as well.  The time
// until the page takes commands (data-ready-ms: its runtime made and the
// game started) is reported too; a page published before that mark, which
// takes commands when it shows its first location, counts that moment.
//
//   node page_start.mjs [--fresh] CHROMIUM PAGE.html [RUNS [MORE.html...]]
import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

import { launch, openPage, openTab, removeProfile } from "../tests/web/devtools.mjs";

const fresh = process.argv[2] === "--fresh";
const [chromium, pageArg, runsArg, ...moreArgs] = process.argv.slice(fresh ? 3 : 2);
if (!chromium || !pageArg) {
  console.log("usage: node page_start.mjs [--fresh] CHROMIUM PAGE.html [RUNS [MORE.html...]]");
  process.exit(2);
}
const runs = Number(runsArg || 10);
const pages = [pageArg, ...moreArgs].map((file) => resolve(file));
const profile = mkdtempSync(join(tmpdir(), "mirvol-page-start-"));
const blank = join(profile, "blank.html");
writeFileSync(blank, `<!DOCTYPE html><html lang="ru"><head><meta charset="utf-8"><title>-</title>
<script>addEventListener("load", function () {
  var ms = String(Math.round(performance.now()));
  document.documentElement.setAttribute("data-first-location-ms", ms);
  document.documentElement.setAttribute("data-ready-ms", ms);
});</script></head><body></body></html>
`);

const chrome = launch(chromium, profile);
const send = chrome.send;

// Put in every page the benchmark opens: once the page has noted its mark,
// the time after the next frame is noted in data-first-frame-ms.
const FRAME_NOTE = `new MutationObserver(function (changes, observer) {
  var root = document.documentElement;
  if (!root || !root.hasAttribute("data-first-location-ms")) return;
  observer.disconnect();
  requestAnimationFrame(function () {
    setTimeout(function () {
      root.setAttribute("data-first-frame-ms", String(Math.round(performance.now())));
    }, 0);
  });
}).observe(document, { attributes: true, subtree: true, attributeFilter: ["data-first-location-ms"] });`;

async function noteFrames(session) {
  await send("Page.enable", {}, session);  // without it the script is not put in
  await send("Page.addScriptToEvaluateOnNewDocument", { source: FRAME_NOTE }, session);
}

// The frame noted after the page's mark, in milliseconds.
async function frameAfter(session) {
  for (let tries = 0; tries < 500; ++tries) {
    const { result } = await send("Runtime.evaluate", {
      expression: `document.documentElement.getAttribute("data-first-frame-ms")`, returnByValue: true,
    }, session);
    if (result.value) return Number(result.value);
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
  throw new Error("no frame drawn after the first location");
}

// When the page takes commands, in milliseconds.
async function readyAfter(session) {
  for (let tries = 0; tries < 1000; ++tries) {
    const { result } = await send("Runtime.evaluate", {
      expression: `(function () {
        var root = document.documentElement;
        if (root.hasAttribute("data-ready-ms")) return root.getAttribute("data-ready-ms");
        var marks = Array.prototype.some.call(document.scripts, function (script) {
          return script.textContent.indexOf("data-ready-ms") >= 0;
        });
        return marks ? null : root.getAttribute("data-first-location-ms");
      })()`, returnByValue: true,
    }, session);
    if (result.value) return Number(result.value);
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
  throw new Error("the page took no commands");
}

// Opens `file` in the tab, or with --fresh in a tab of a new browser
// context; answers the milliseconds its script noted at the first
// location, those of the frame after it and those when it took commands.
let tab;
const FIRST = "data-first-location-ms";
async function open(file) {
  if (!fresh) {
    const ms = await openPage(send, tab, "file://" + file, 12, FIRST);
    return [ms, await frameAfter(tab), await readyAfter(tab)];
  }
  const { browserContextId } = await send("Target.createBrowserContext", {});
  const { targetId } = await send("Target.createTarget", { url: "about:blank", browserContextId });
  const { sessionId } = await send("Target.attachToTarget", { targetId, flatten: true });
  await noteFrames(sessionId);
  const ms = await openPage(send, sessionId, "file://" + file, 12, FIRST);
  const frame = await frameAfter(sessionId);
  const ready = await readyAfter(sessionId);
  await send("Target.disposeBrowserContext", { browserContextId });
  return [ms, frame, ready];
}

const median = (v) => {
  const s = [...v].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

let status = 0;
try {
  tab = await openTab(send);
  await noteFrames(tab);
  await open(blank);  // the tab's renderer started before the first figure
  const files = [blank, ...pages];
  const names = ["blank", ...pages.map((file, i) => (pages.length > 1 ? `page ${i + 1}` : "page"))];
  const times = files.map(() => []);
  const frames = files.map(() => []);
  const readies = files.map(() => []);
  for (let i = 0; i < runs; ++i) {
    for (let k = 0; k < files.length; ++k) {
      const which = (i + k) % files.length;
      const [ms, frame, ready] = await open(files[which]);
      times[which].push(ms);
      frames[which].push(frame);
      readies[which].push(ready);
      console.log(`run ${i + 1} ${names[which]}: ${ms} ms, drawn ${frame} ms, takes commands ${ready} ms`);
    }
  }
  const a = median(times[0]);
  const af = median(frames[0]);
  pages.forEach((file, i) => {
    const b = median(times[i + 1]);
    const bf = median(frames[i + 1]);
    const br = median(readies[i + 1]);
    console.log(`medians: blank page loaded ${a} ms, first location ${b} ms, ratio ${(b / a).toFixed(2)};` +
                ` drawn: blank ${af} ms, first location ${bf} ms, ratio ${(bf / af).toFixed(2)};` +
                ` takes commands ${br} ms, ratio ${(br / a).toFixed(2)}` +
                (pages.length > 1 ? ` (${names[i + 1]}: ${file})` : ""));
  });
} catch (error) {
  console.log(`FAILED: ${error.message}`);
  status = 1;
} finally {
  await chrome.close();
  removeProfile(profile);
}
process.exit(status);
