// keep.js -- what the page keeps in the browser: the demo being recorded, a frame's line at a
// time (IndexedDB), so that a reload, a crash or a closed tab loses none of it; and the player's
// choices (localStorage)
'use strict';
(function () {
  const STORE = 'recording';

  function Request(request) {
    return new Promise((resolve, reject) => {
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }

  let opened = null;
  function Open() {
    if (!opened) {
      const request = indexedDB.open('zaf', 1);
      request.onupgradeneeded = () => request.result.createObjectStore(STORE);
      opened = Request(request);
    }
    return opened;
  }

  // One store: 'started' holds when the recording began, and 0, 1, 2, ... its text in order as
  // it was played. A finished recording is offered for download and its store emptied.
  async function Change(work) {
    const db = await Open();
    const transaction = db.transaction(STORE, 'readwrite');
    work(transaction.objectStore(STORE));
    return new Promise((resolve, reject) => {
      transaction.oncomplete = resolve;
      transaction.onerror = transaction.onabort = () => reject(transaction.error);
    });
  }

  // The keeper of one recording. Writes go in order, one transaction at a time; a failing
  // storage (a private window's, one that is full) costs only the keeping, said once.
  function Recording(onTrouble) {
    let next = 0;
    let chain = Change((store) => {
      store.clear();
      store.put(new Date().toISOString(), 'started');
    });
    let troubled = false;
    function Then(work) {
      chain = chain.then(work).catch((error) => {
        if (!troubled)
          onTrouble(error);
        troubled = true;
      });
      return chain;
    }
    return {
      Append(text) {
        const key = next++;
        return Then(() => Change((store) => store.put(text, key)));
      },
      Finish() {
        return Then(() => Change((store) => store.clear()));
      },
    };
  }

  // The text of a recording that never finished, and when it began; null when there is none.
  async function Unfinished() {
    const db = await Open();
    const store = db.transaction(STORE).objectStore(STORE);
    const [keys, values] = await Promise.all([Request(store.getAllKeys()),
                                              Request(store.getAll())]);
    const started = keys.indexOf('started');
    const parts = keys.map((key, i) => [key, values[i]]).filter(([key]) => typeof key === 'number')
                      .sort((a, b) => a[0] - b[0]);
    if (started < 0 || !parts.length)
      return null;
    return {started: values[started], text: parts.map(([, text]) => text).join('')};
  }

  function Forget() {
    return Change((store) => store.clear());
  }

  // The player's choices; storage that refuses (disabled, a sandboxed frame) keeps nothing.
  function Choice(name, fallback) {
    try {
      const value = localStorage.getItem('zaf.' + name);
      return value === null ? fallback : value === '1';
    } catch (error) {
      return fallback;
    }
  }
  function SetChoice(name, value) {
    try {
      localStorage.setItem('zaf.' + name, value ? '1' : '0');
    } catch (error) {
      // Not kept: the choice still holds for this page.
    }
  }

  window.zafKeep = {Recording, Unfinished, Forget, Choice, SetChoice};
})();
