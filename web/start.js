// The game's module, compiled while the browser draws the page.
//
// The module is kept gzip-compressed, as base64, in the element before this
// script, outside any script's text, so no script parser has to read it.
// Both come after the page's own script, so the game's start is drawn
// before the browser has read them.  The module is decoded here (by the
// browser's own decoder where there is one), decompressed by the browser
// (DecompressionStream, about 200 KB in a few milliseconds) and compiled
// off the page's thread while the page's first frame is drawn; the runtime
// takes the compiled module when it starts (Module.instantiateWasm in
// page.js).  The whole module is compiled from its bytes rather than handed
// to the streaming compiler as it is decompressed: a page opened again in
// the same renderer then finds the module compiled before, functions and
// all, where the streaming compile started afresh and was slower to the
// first location.  A browser without DecompressionStream shows an error
// box saying the game cannot start in it.
"use strict";

var mirvolModule = (function () {
  try {
    var base64 = document.getElementById("mirvol-module").textContent;
    var bytes;
    if (typeof Uint8Array.fromBase64 === "function") {
      bytes = Uint8Array.fromBase64(base64);
    } else {
      var raw = atob(base64);
      bytes = new Uint8Array(raw.length);
      for (var i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
    }
    // Written and read by hand: each step is a promise's, run before the
    // parser goes on, where a Response would take the browser's tasks, each
    // waiting for the parser, and start the compile later.
    var inflate = new DecompressionStream("gzip");
    var writer = inflate.writable.getWriter();
    writer.write(bytes);
    writer.close();
    var reader = inflate.readable.getReader();
    var parts = [];
    var size = 0;
    var next = function (part) {
      if (!part.done) {
        parts.push(part.value);
        size += part.value.length;
        return reader.read().then(next);
      }
      var wasm = new Uint8Array(size);
      for (var k = 0, at = 0; k < parts.length; at += parts[k].length, ++k) wasm.set(parts[k], at);
      return WebAssembly.compile(wasm);
    };
    return reader.read().then(next);
  } catch (error) {
    return Promise.reject(error);
  }
})();
