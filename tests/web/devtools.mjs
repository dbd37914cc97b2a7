// Headless Chromium driven over the DevTools protocol on a pipe (no
// network), for the page's browser tests and its start benchmark.
//
//   const chrome = launch(CHROMIUM, PROFILE_DIR, onEvent);
//   await chrome.send(METHOD, PARAMS, SESSION);   // the answer, or a throw
//   const tab = await openTab(chrome.send);        // a tab's session
//   await openPage(chrome.send, tab, URL);         // the page, taking commands
//   await chrome.close();                          // the browser ended
//   removeProfile(PROFILE_DIR);                    // a temporary profile gone
//
// `onEvent(message, send)` is given every message that answers no call
// (the protocol's events).
import { spawn } from "node:child_process";
import { rmSync } from "node:fs";

// Chromium's helper processes may still be writing into the profile for a
// moment after the browser has gone: retry, and on a busy machine leave the
// temporary profile behind rather than fail.
export function removeProfile(profile) {
  try {
    rmSync(profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 250 });
  } catch (error) {
    console.error(`temporary profile left in ${profile}: ${error.message}`);
  }
}

// A new tab: answers its session, for `send`'s third argument.
export async function openTab(send) {
  const { targetId } = await send("Target.createTarget", { url: "about:blank" });
  const { sessionId } = await send("Target.attachToTarget", { targetId, flatten: true });
  return sessionId;
}

// Opens `url` in the tab and waits until the page notes `mark` in its
// root: by default data-ready-ms, once its runtime is ready and it takes
// commands (a page for tests once it has played its walkthrough); the page
// notes data-first-location-ms when it shows its first location, which may
// be before.  The document it leaves is marked first, so that the same
// address opened again is not taken for ready before it has loaded.
// Answers the milliseconds the page noted; throws after `seconds`.
export async function openPage(send, tab, url, seconds = 60, mark = "data-ready-ms") {
  // null while the tab has no document to ask (between two documents)
  const evaluate = async (expression) => {
    try {
      return (await send("Runtime.evaluate", { expression, returnByValue: true }, tab)).result.value;
    } catch (error) {
      return null;
    }
  };
  await evaluate(`document.documentElement && document.documentElement.setAttribute("data-left", "")`);
  await send("Page.navigate", { url }, tab);
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const ms = await evaluate(`(function () {
      const root = document.documentElement;
      return !!root && !root.hasAttribute("data-left") && root.getAttribute(${JSON.stringify(mark)});
    })()`);
    if (ms) return Number(ms);
    if (Date.now() > deadline) throw new Error(`${url}: no ${mark} within ${seconds} s`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

export function launch(chromium, profile, onEvent = () => {}) {
  const browser = spawn(chromium, [
    "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--remote-debugging-pipe", `--user-data-dir=${profile}`, "about:blank",
  ], { stdio: ["ignore", "ignore", "ignore", "pipe", "pipe"] });

  let nextId = 1;
  const waiting = new Map();
  let received = "";
  function send(method, params = {}, sessionId = undefined) {
    const id = nextId++;
    browser.stdio[3].write(JSON.stringify({ id, method, params, sessionId }) + "\0");
    return new Promise((resolve, reject) => waiting.set(id, { resolve, reject }));
  }
  browser.stdio[4].on("data", (chunk) => {
    received += chunk.toString("utf8");
    let end;
    while ((end = received.indexOf("\0")) >= 0) {
      const message = JSON.parse(received.slice(0, end));
      received = received.slice(end + 1);
      const call = message.id === undefined ? undefined : waiting.get(message.id);
      if (!call) {
        onEvent(message, send);
        continue;
      }
      waiting.delete(message.id);
      if (message.error) call.reject(new Error(JSON.stringify(message.error)));
      else call.resolve(message.result);
    }
  });
  // Asks the browser to close, so that it writes what it keeps (a page's
  // local storage) as it would for a player; ended if it has not in 10 s.
  async function close() {
    if (browser.exitCode !== null || browser.signalCode !== null) return;
    const exited = new Promise((resolve) => browser.on("exit", resolve));
    send("Browser.close").catch(() => {});
    const timer = setTimeout(() => browser.kill(), 10000);
    await exited;
    clearTimeout(timer);
  }
  return { send, close };
}
