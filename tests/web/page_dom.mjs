// The markup of a page once it takes commands, as headless Chromium
// serializes it: what `chromium --dump-dom` writes, but read only when the
// page notes that its runtime is ready (its module is compiled while the
// page loads, so a page just loaded may not have it yet).  The browser
// keeps its profile, and with it the page's local storage, from one call to
// the next.
//
//   node page_dom.mjs CHROMIUM PROFILE_DIR URL [--held | --early COMMAND...]
// With --held the page's runtime is held back (its module is never made a
// runtime) and the markup is read once the page is parsed, its first
// location shown.
// With --early the runtime is held back until the page's own scripts have
// run and the commands have been typed into it, one after the other; then
// it is let go and the markup read once the page takes commands.
// The markup on standard output; when the page did not get that far, the
// markup as it was, a line on standard error and exit status 1.
import { launch, openPage, openTab } from "./devtools.mjs";

const [chromium, profile, url, how, ...commands] = process.argv.slice(2);
if (!chromium || !profile || !url || (how && how !== "--held" && how !== "--early")) {
  console.error("usage: node page_dom.mjs CHROMIUM PROFILE_DIR URL [--held | --early COMMAND...]");
  process.exit(2);
}

// Put in the page before its own scripts: the runtime's module is made a
// runtime only once the page calls mirvolLetGo(); the root notes
// data-parsed-ms once the document is parsed and its scripts have run.
const HOLD = `(function () {
  document.addEventListener("DOMContentLoaded", function () {
    document.documentElement.setAttribute("data-parsed-ms", String(Math.round(performance.now())));
  });
  var instantiate = WebAssembly.instantiate;
  var letGo;
  var held = new Promise(function (resolve) { letGo = resolve; });
  window.mirvolLetGo = letGo;
  WebAssembly.instantiate = function () {
    var args = arguments;
    return held.then(function () { return instantiate.apply(WebAssembly, args); });
  };
})();`;

const chrome = launch(chromium, profile);
let status = 0;
try {
  const tab = await openTab(chrome.send);
  const evaluate = async (expression) =>
    (await chrome.send("Runtime.evaluate", { expression, returnByValue: true }, tab)).result.value;
  try {
    if (how) {
      await chrome.send("Page.enable", {}, tab);
      await chrome.send("Page.addScriptToEvaluateOnNewDocument", { source: HOLD }, tab);
    }
    if (how === "--held") {
      // Read once the whole document is parsed, as it is when the page is ready.
      await openPage(chrome.send, tab, url, 60, "data-parsed-ms");
      if (!(await evaluate(`document.documentElement.hasAttribute("data-first-location-ms")`)))
        throw new Error(`${url}: no first location before the runtime`);
    } else if (how === "--early") {
      // The page's scripts have run once its document is parsed.
      await openPage(chrome.send, tab, url, 60, "data-parsed-ms");
      for (const command of commands) {
        await evaluate(`(function () {
          document.getElementById("command").value = ${JSON.stringify(command)};
          document.getElementById("command-form").requestSubmit(); })()`);
      }
      if (await evaluate(`document.documentElement.hasAttribute("data-ready-ms")`))
        throw new Error(`${url}: the runtime was ready before it was let go`);
      await evaluate(`mirvolLetGo()`);
      const deadline = Date.now() + 60000;
      while (!(await evaluate(`document.documentElement.hasAttribute("data-ready-ms")`))) {
        if (Date.now() > deadline) throw new Error(`${url}: not ready within 60 s`);
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
    } else {
      await openPage(chrome.send, tab, url);
    }
  } catch (error) {
    console.error(error.message);
    status = 1;
  }
  process.stdout.write((await evaluate("document.documentElement.outerHTML")) + "\n");
} catch (error) {
  console.error(error.message);
  status = 1;
} finally {
  await chrome.close();
}
process.exit(status);
