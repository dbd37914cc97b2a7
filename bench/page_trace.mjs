// Where a first visit to a page spends its time before the page shows its
// first location, from a DevTools trace: the page is opened RUNS times, each
// in a new browser context (a new renderer that has compiled nothing and
// looked up no font), with tracing on, once before them to start the
// browser's own parts.  For each opening, on the renderer's main thread, in
// milliseconds from the navigation: when the page's script was done (the
// first script that lays the page out, as the published page's does when
// it focuses its field after drawing its start), how long it ran and the
// CPU time of its thread meanwhile (the rest is waiting), the layouts in it
// and the font lookups in them (each a request to the browser process),
// the scripts run before it, those run after it before the next frame is
// painted, and the end of that paint.  With OUT the traces are kept as
// OUT.N.json (the DevTools Performance panel opens them).
//
//   node page_trace.mjs CHROMIUM PAGE.html [RUNS [OUT]]
import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

import { launch, openPage, removeProfile } from "../tests/web/devtools.mjs";

const [chromium, pageArg, runsArg, out] = process.argv.slice(2);
if (!chromium || !pageArg) {
  console.log("usage: node page_trace.mjs CHROMIUM PAGE.html [RUNS [OUT]]");
  process.exit(2);
}
const runs = Number(runsArg || 3);
const url = "file://" + resolve(pageArg);
const CATEGORIES = ["devtools.timeline", "v8", "v8.wasm", "blink", "blink.user_timing", "loading",
                    "toplevel", "fonts", "navigation"];

const profile = mkdtempSync(join(tmpdir(), "mirvol-page-trace-"));
let events = [];
let traced = () => {};
const chrome = launch(chromium, profile, (message) => {
  if (message.method === "Tracing.dataCollected") events.push(...message.params.value);
  if (message.method === "Tracing.tracingComplete") traced();
});
const send = chrome.send;

// Opens the page in a new browser context; answers the trace's events when
// `trace`.
async function open(trace) {
  const { browserContextId } = await send("Target.createBrowserContext", {});
  const { targetId } = await send("Target.createTarget", { url: "about:blank", browserContextId });
  const { sessionId } = await send("Target.attachToTarget", { targetId, flatten: true });
  events = [];
  if (trace) {
    await send("Tracing.start", {
      transferMode: "ReportEvents", traceConfig: { includedCategories: CATEGORIES },
    });
  }
  await openPage(send, sessionId, url, 60, "data-ready-ms");
  if (trace) {
    const complete = new Promise((done) => { traced = done; });
    await send("Tracing.end");
    await complete;
  }
  await send("Target.disposeBrowserContext", { browserContextId });
  return events;
}

const ms = (us) => (us / 1000).toFixed(1);

// The figures of one opening's trace.
function summary(trace) {
  const navigation = trace.filter((e) => e.name === "navigationStart" &&
    (e.args?.data?.documentLoaderURL || "").startsWith("file:")).pop();
  if (!navigation) return "no navigation in the trace";
  const main = trace.find((e) => e.ph === "M" && e.name === "thread_name" &&
    e.pid === navigation.pid && e.args.name === "CrRendererMain");
  // Complete events, and begin-end pairs made into them.
  const thread = [];
  const open = [];
  trace.filter((e) => e.pid === navigation.pid && e.tid === main.tid)
    .sort((a, b) => a.ts - b.ts).forEach((e) => {
      if (e.ph === "X") thread.push(e);
      else if (e.ph === "B") open.push(e);
      else if (e.ph === "E" && open.length) {
        const begin = open.pop();
        thread.push({ ...begin, ph: "X", dur: e.ts - begin.ts });
      }
    });
  thread.sort((a, b) => a.ts - b.ts);
  const within = (outer) => (e) => e.ts >= outer.ts && e.ts + e.dur <= outer.ts + outer.dur;
  const scripts = thread.filter((e) => e.name === "EvaluateScript");
  const layouts = thread.filter((e) => e.name === "Document::UpdateStyleAndLayout");
  // The page's script: the first that lays the page out (the field's focus).
  const page = scripts.find((s) => layouts.some(within(s)));
  if (!page) return "no script laid the page out";
  const mark = page.ts + page.dur;
  const before = scripts.filter((s) => s.ts >= navigation.ts && s.ts + s.dur <= page.ts).reduce((sum, s) => sum + s.dur, 0);
  const laid = layouts.filter(within(page)).reduce((sum, e) => sum + e.dur, 0);
  const fonts = thread.filter((e) => e.name === "FontCache::GetFontPlatformData" && within(page)(e));
  const frame = thread.find((e) => e.name === "LocalFrameView::RunPaintLifecyclePhase" && e.ts >= mark);
  const between = scripts.filter((s) => s.ts >= mark && (!frame || s.ts < frame.ts))
    .reduce((sum, s) => sum + s.dur, 0);
  return `page's script done ${ms(mark - navigation.ts)} (ran ${ms(page.dur)}, its thread's CPU` +
    ` ${page.tdur === undefined ? "-" : ms(page.tdur)}; layout ${ms(laid)},` +
    ` ${fonts.length} font lookups ${ms(fonts.reduce((sum, e) => sum + e.dur, 0))});` +
    ` scripts before it ${ms(before)}; scripts after it before the frame ${ms(between)};` +
    ` frame painted ${frame ? ms(frame.ts + frame.dur - navigation.ts) : "-"}`;
}

let status = 0;
try {
  await open(false);  // the browser's own parts started before the first trace
  for (let i = 0; i < runs; ++i) {
    const trace = await open(true);
    if (out) writeFileSync(`${out}.${i}.json`, JSON.stringify({ traceEvents: trace }));
    console.log(`run ${i + 1}: ${summary(trace)}`);
  }
} catch (error) {
  console.log(`FAILED: ${error.message}`);
  status = 1;
} finally {
  await chrome.close();
  removeProfile(profile);
}
process.exit(status);
