// Headless Chromium driven over the DevTools protocol on a pipe (no
// network), for the page's browser tests and its start benchmark.
//
//   const chrome = launch(CHROMIUM, PROFILE_DIR, onEvent);
//   await chrome.send(METHOD, PARAMS, SESSION);   // the answer, or a throw
//   await chrome.close();                          // the browser ended
//
// `onEvent(message, send)` is given every message that answers no call
// (the protocol's events).
import { spawn } from "node:child_process";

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
  async function close() {
    const exited = new Promise((resolve) => browser.on("exit", resolve));
    browser.kill();
    await exited;
  }
  return { send, close };
}
