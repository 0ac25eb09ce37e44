// load.js -- fetches the game's packed wasm and files as soon as the page opens, counting the
// bytes as they come, and unpacks them (gzip, and the files' tar) in the page
'use strict';
(function () {
  // The bytes of one address, reporting each piece's size to counted as it arrives; the
  // response's own length, when the server gives it, goes to sized first.
  async function Fetch(url, sized, counted) {
    const response = await fetch(url);
    if (!response.ok)
      throw new Error(url + ': ' + response.status);
    sized(Number(response.headers.get('Content-Length')) || 0);
    const pieces = [];
    const reader = response.body.getReader();
    for (;;) {
      const {done, value} = await reader.read();
      if (done)
        break;
      pieces.push(value);
      counted(value.length);
    }
    return new Blob(pieces);
  }

  // A gzip stream's content; the browser's own inflater does the work. A server that says the
  // file is gzipped has the browser unpack it already: that comes as it is.
  async function Gunzip(blob) {
    const magic = new Uint8Array(await blob.slice(0, 2).arrayBuffer());
    if (magic[0] !== 0x1F || magic[1] !== 0x8B)
      return new Uint8Array(await blob.arrayBuffer());
    const stream = blob.stream().pipeThrough(new DecompressionStream('gzip'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  // The files of a ustar archive as [{path, bytes}], folders left out.
  function Untar(archive) {
    const files = [];
    const text = new TextDecoder();
    const Field = (at, length) => text.decode(archive.subarray(at, at + length)).replace(/\0.*$/s, '');
    for (let at = 0; at + 512 <= archive.length;) {
      const name = Field(at, 100);
      if (!name)
        break;
      const size = parseInt(Field(at + 124, 12).trim() || '0', 8);
      const type = Field(at + 156, 1);
      const prefix = Field(at + 345, 155);
      const path = '/' + (prefix ? prefix + '/' : '') + name;
      if (type === '0' || type === '')
        files.push({path, bytes: archive.slice(at + 512, at + 512 + size)});
      at += 512 + Math.ceil(size / 512) * 512;
    }
    return files;
  }

  // What was fetched is handed to the cache the page's service worker (offline.js) keeps for
  // use without a network, which would otherwise fetch it a second time.
  function KeepForOffline(url, blob) {
    if (!window.caches)
      return;
    caches.open('zaf-page').then((cache) => cache.put(new URL(url, location.href).href,
        new Response(blob, {headers: {'Content-Type': 'application/gzip'}}))).catch(() => {});
  }

  // Fetches the program and its files together; progress(got, total) as bytes arrive. Resolves
  // to {wasm: WebAssembly.Module, files}.
  async function LoadGame(progress) {
    const totals = [0, 0];
    const got = [0, 0];
    const Tell = () => progress(got[0] + got[1], totals[0] + totals[1]);
    const Part = (index, url) => Fetch(url, (size) => { totals[index] = size; Tell(); },
                                       (size) => { got[index] += size; Tell(); })
        .then((blob) => { KeepForOffline(url, blob); return blob; });
    const [wasmPacked, dataPacked] = await Promise.all([Part(0, 'zaf.wasm.gz'),
                                                        Part(1, 'zaf-data.tar.gz')]);
    const [wasmBytes, archive] = await Promise.all([Gunzip(wasmPacked), Gunzip(dataPacked)]);
    return {wasm: await WebAssembly.compile(wasmBytes), files: Untar(archive)};
  }

  window.zafLoad = {LoadGame, Untar};
})();
