// The game's module, compiled while the browser reads the rest of the page.
//
// The module is kept as base64 in the element before this script, outside
// any script's text, so no script parser has to read it.  It is compiled
// as it is decoded (a data: address handed to the browser's own streaming
// compiler); where that is refused it is decoded here and compiled from the
// bytes.  Either way it is compiled off the page's thread; the runtime takes
// the compiled module when it starts (Module.instantiateWasm in page.js).
"use strict";

var mirvolModule = (function () {
  var base64 = document.getElementById("mirvol-module").textContent;
  function fromBytes() {
    var raw = atob(base64);
    var bytes = new Uint8Array(raw.length);
    for (var i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
    return WebAssembly.compile(bytes);
  }
  if (typeof WebAssembly.compileStreaming !== "function" || typeof fetch !== "function")
    return fromBytes();
  // The response is handed over without its address: the browser would
  // otherwise note the whole data: address as the module's.
  return fetch("data:application/wasm;base64," + base64).then(function (response) {
    return WebAssembly.compileStreaming(new Response(response.body, {
      headers: { "Content-Type": "application/wasm" },
    }));
  }).catch(fromBytes);
})();
