// A picture of a player page in headless Chromium, taken once the page shows
// its game, after the commands given have been typed into it.
//
//   node page_picture.mjs CHROMIUM PAGE.html OUT.png WIDTH,HEIGHT [COMMAND...]
import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

import { launch, openPage, openTab, removeProfile } from "./devtools.mjs";

const [chromium, page, out, size, ...commands] = process.argv.slice(2);
const [width, height] = (size || "").split(",").map(Number);
if (!chromium || !page || !out || !(width > 0) || !(height > 0)) {
  console.error("usage: node page_picture.mjs CHROMIUM PAGE.html OUT.png WIDTH,HEIGHT [COMMAND...]");
  process.exit(2);
}
const profile = mkdtempSync(join(tmpdir(), "mirvol-picture-"));
const chrome = launch(chromium, profile);
const send = chrome.send;
let status = 0;
try {
  const tab = await openTab(send);
  await send("Emulation.setDeviceMetricsOverride",
             { width, height, deviceScaleFactor: 1, mobile: false }, tab);
  await send("Emulation.setScrollbarsHidden", { hidden: true }, tab);
  await openPage(send, tab, "file://" + resolve(page));
  for (const command of commands) {
    await send("Runtime.evaluate", {
      expression: `(function () {
        const field = document.getElementById("command");
        field.value = ${JSON.stringify(command)};
        document.getElementById("command-form").requestSubmit(); })()`,
    }, tab);
  }
  const { data } = await send("Page.captureScreenshot", { format: "png" }, tab);
  writeFileSync(out, Buffer.from(data, "base64"));
} catch (error) {
  console.error(`FAILED: ${error.message}`);
  status = 1;
} finally {
  await chrome.close();
  removeProfile(profile);
}
process.exit(status);
