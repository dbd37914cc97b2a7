// The game's module, compiled while the browser reads the rest of the page.
//
// The module is kept as base64 in the element before this script, outside
// any script's text, so no script parser has to read it.  It is decoded here
// (by the browser's own decoder where there is one) and compiled off the
// page's thread; the runtime takes the compiled module when it starts
// (Module.instantiateWasm in page.js).  Handing the browser's streaming
// compiler a data: address instead was slower to the first location, most
// of all on a first visit.
"use strict";

var mirvolModule = (function () {
  var base64 = document.getElementById("mirvol-module").textContent;
  var bytes;
  if (typeof Uint8Array.fromBase64 === "function") {
    bytes = Uint8Array.fromBase64(base64);
  } else {
    var raw = atob(base64);
    bytes = new Uint8Array(raw.length);
    for (var i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
  }
  return WebAssembly.compile(bytes);
})();
