// The markup of a page once it has shown its game, as headless Chromium
// serializes it: what `chromium --dump-dom` writes, but read only when the
// page says its game is shown (its module is compiled while the page loads,
// so a page just loaded may not have it yet).  The browser keeps its
// profile, and with it the page's local storage, from one call to the next.
//
//   node page_dom.mjs CHROMIUM PROFILE_DIR URL
// The markup on standard output; when the page did not show its game, the
// markup as it was, a line on standard error and exit status 1.
import { launch, openPage, openTab } from "./devtools.mjs";

const [chromium, profile, url] = process.argv.slice(2);
if (!chromium || !profile || !url) {
  console.error("usage: node page_dom.mjs CHROMIUM PROFILE_DIR URL");
  process.exit(2);
}
const chrome = launch(chromium, profile);
let status = 0;
try {
  const tab = await openTab(chrome.send);
  try {
    await openPage(chrome.send, tab, url);
  } catch (error) {
    console.error(error.message);
    status = 1;
  }
  const { result } = await chrome.send("Runtime.evaluate", {
    expression: "document.documentElement.outerHTML", returnByValue: true,
  }, tab);
  process.stdout.write(result.value + "\n");
} catch (error) {
  console.error(error.message);
  status = 1;
} finally {
  await chrome.close();
}
process.exit(status);
