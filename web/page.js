// page.js -- runs the game on zaf.html: loads it as the page opens, starts a run on a click or a
// tap, a dropped or chosen demo, or ?replay=URL; offers screenshots, full screen, the recorded
// demo and one cut short by a reload; window.zaf for embedders
'use strict';
(function () {
  const $ = (id) => document.getElementById(id);
  const stage = $('stage');
  const overlay = $('overlay');
  const message = $('message');
  const again = $('again');
  const statusLine = $('status');
  const progress = $('loading');
  const query = new URLSearchParams(location.search);
  // A file's name or an address as the program's own messages quote them: on one line, bound,
  // nothing in it that hides or reorders the text around it.
  const Quote = window.zafQuote.QuoteText;
  const Keep = window.zafKeep;
  // Where the program's own messages name the demo it was given; the page says the player's
  // name for it instead.
  const REPLAY_PATH = '/replay.dem';
  const RECORD_PATH = '/recorded.dem';
  const FRAME_WIDTH = 1024;
  const FRAME_HEIGHT = 768;

  // The program of the current (or last) run; each run gets a program of its own.
  let game = null;
  // The page's canvas: WebGL where it runs on a GPU, the program's own enlargement otherwise
  // (?render=webgl or ?render=cpu chooses; tools/bench_web.sh measures both).
  const RENDERERS = {webgl: 'webgl', cpu: 'cpu', '2d': 'cpu'};
  const screen = window.zafScreen.MakeScreen($('screen'), RENDERERS[query.get('render')] || null,
                                             Keep.Choice('integer', false), () => game);
  const pointer = window.zafPointer.MakePointer(stage, screen);
  let demoUrl = null;
  let loaded = null;
  let recording = null;
  let pendingStart = null;

  // Whether the status still tells the loading's progress; anything else said takes it over.
  let sayingProgress = true;
  function Say(text, progressing = false) {
    sayingProgress = progressing;
    statusLine.textContent = text;
    window.zaf.status = text;
  }

  function Frames() {
    return game && game._zaf_frames ? game._zaf_frames() : 0;
  }

  // The last frame presented, 1024x768, as a PNG data URL: the program writes it, as its own
  // screenshots, from the frame itself rather than from the enlarged canvas.
  async function Screenshot() {
    if (!game || !game._zaf_save_last_frame || game._zaf_save_last_frame() !== 0)
      throw new Error('no frame has been shown yet');
    const path = '/last-frame.png';
    const bytes = game.FS.readFile(path);
    game.FS.unlink(path);
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return 'data:image/png;base64,' + btoa(text);
  }

  window.zaf = {
    state: 'ready',
    get frames() { return Frames(); },
    status: '',
    exitStatus: null,
    screenshot: Screenshot,
    // What the page's canvas shows, at its own pixels, as a PNG data URL.
    picture: () => screen.canvas.toDataURL('image/png'),
    renderer: screen.kind,
    // Where the frame stands on the canvas, in its pixels, and the whole factor it is enlarged
    // by on the way: {x, y, w, h, factor}.
    get fit() { return Object.assign({}, screen.fit); },
    // Where a point of the page falls in the frame's 1024x768 pixels.
    framePoint: (x, y) => screen.FramePoint(x, y),
    // Resolves once the game's files are loaded: {bytes transferred, milliseconds}.
    loaded: null,
  };

  // Loading starts with the page; the bar counts the bytes.
  const loadStarted = performance.now();
  const MB = (bytes) => (bytes / 1e6).toFixed(1);
  loaded = window.zafLoad.LoadGame((got, total) => {
    progress.max = total || 1;
    progress.value = got;
    if (sayingProgress)
      Say(total ? `loading ${MB(got)} of ${MB(total)} MB` : `loading ${MB(got)} MB`, true);
  }).then((files) => WarmUp(files).then(() => files));
  window.zaf.loaded = loaded.then(() => ({ms: performance.now() - loadStarted}));
  loaded.then(() => {
    progress.hidden = true;
    // Once the game is here, the page and its files are kept for use without a network; the
    // worker fetches them only after the first frame could have needed the line.
    if ('serviceWorker' in navigator)
      navigator.serviceWorker.register('offline.js').catch((error) =>
          console.warn('zaf: the page is not kept for use offline: ' + error));
    if (sayingProgress)
      Say('ready: click to play');
  }, (error) => {
    progress.hidden = true;
    Say('the game could not be loaded: ' + error.message);
  });

  // The program's start, run once as the page loads, headless, on a demo of one frame: a browser
  // that compiles each function of the program when it is first called (Chromium) does so then,
  // not between the click and the first frame. A failure here costs only that head start.
  const WARM_DEMO = 'zaf-demo 1\nstart-tick 0\n0 0 0 1\n';
  function WarmUp(files) {
    return createZaf({
      arguments: ['--headless', '--replay', '/warm.dem'],
      instantiateWasm: (imports, done) => {
        WebAssembly.instantiate(files.wasm, imports).then((instance) => done(instance, files.wasm));
        return {};
      },
      preRun: [function (module) {
        for (const file of files.files) {
          module.FS.mkdirTree(file.path.replace(/\/[^/]*$/, ''));
          module.FS.writeFile(file.path, file.bytes);
        }
        module.FS.writeFile('/warm.dem', WARM_DEMO);
      }],
      print: () => {},
      printErr: () => {},
    }).then(() => {}, () => {});
  }

  // A key press the game reads as its own Escape (the End button, a pointer let go).
  function PressEscape() {
    for (const type of ['keydown', 'keyup']) {
      const event = new KeyboardEvent(type, {key: 'Escape', code: 'Escape', bubbles: true,
                                             cancelable: true});
      // SDL reads the legacy key code, which a made event cannot be given otherwise.
      Object.defineProperty(event, 'keyCode', {get: () => 27});
      Object.defineProperty(event, 'which', {get: () => 27});
      window.dispatchEvent(event);
    }
  }

  // The pointer is the game's from the click that starts it: the browser spends Escape on
  // letting it go, so losing it ends the game, as Escape would. The question before leaving lets
  // it go too: that ends nothing (the recording is kept over the reload, and stays going if the
  // player stays).
  const ASKING_MS = 1000;
  let locked = false;
  let askedToLeave = -Infinity;
  document.addEventListener('pointerlockchange', () => {
    const now = document.pointerLockElement === screen.canvas;
    if (locked && !now && window.zaf.state === 'running' &&
        performance.now() - askedToLeave > ASKING_MS)
      PressEscape();
    locked = now;
  });

  function TakePointer() {
    try {
      const taking = screen.canvas.requestPointerLock();
      // A promise in newer browsers; refused (headless, a touch screen), the mouse's motion
      // over the picture still steers.
      if (taking && taking.catch)
        taking.catch(() => {});
    } catch (error) {
      // As refused.
    }
  }

  // Starts a run once the game is loaded; demo: {name, bytes} to replay, or null to play.
  function Start(demo) {
    if (window.zaf.state === 'running' || pendingStart)
      return;
    pendingStart = demo || {};
    overlay.hidden = true;
    $('unfinished').hidden = true;
    again.hidden = true;
    if (window.zaf.state === 'ready')
      Say('loading: the game starts when it is ready');
    loaded.then((files) => {
      pendingStart = null;
      Run(demo, files);
    }, () => { pendingStart = null; });
  }

  function Run(demo, files) {
    const record = $('record').checked && !demo;
    const args = ['--window'];
    if (demo)
      args.push('--replay', REPLAY_PATH);
    if (record)
      args.push('--record', RECORD_PATH);
    $('demo').hidden = true;
    $('end').disabled = false;
    stage.classList.toggle('playing', !demo);
    window.zaf.state = 'running';
    window.zaf.exitStatus = null;
    Say(demo ? 'replaying ' + Quote(demo.name) : record ? 'playing, recording' : 'playing');
    screen.Start(FRAME_WIDTH, FRAME_HEIGHT);
    if (demo)
      pointer.Stop();
    else
      pointer.Start(FRAME_WIDTH, FRAME_HEIGHT);
    recording = record ? Keep.Recording((error) => console.warn('zaf: the demo is not kept in ' +
                                                                'this browser: ' + error)) : null;
    let keptBytes = 0;
    // SDL's canvas, a new one each run: it takes no events and shows nothing. SDL finds it by
    // its id, 'canvas'.
    const sdlCanvas = document.createElement('canvas');
    sdlCanvas.id = 'canvas';
    $('sdl').replaceChildren(sdlCanvas);
    screen.canvas.focus();
    createZaf({
      canvas: sdlCanvas,
      arguments: args,
      instantiateWasm: (imports, done) => {
        WebAssembly.instantiate(files.wasm, imports).then((instance) => done(instance, files.wasm));
        return {};
      },
      preRun: [function (module) {
        game = module;
        for (const file of files.files) {
          module.FS.mkdirTree(file.path.replace(/\/[^/]*$/, ''));
          module.FS.writeFile(file.path, file.bytes);
        }
        if (demo)
          module.FS.writeFile(REPLAY_PATH, demo.bytes);
        module.zafScreen = screen;
        module.zafMouse = pointer;
        // Each frame's line goes to the browser's storage as soon as it is written.
        module.zafFrameDone = () => {
          if (!recording)
            return;
          keptBytes += KeepNewLines(module, keptBytes);
        };
      }],
      print: (text) => console.log(text),
      printErr: (text) => {
        console.warn(text);
        if (text.startsWith('zaf: '))
          Say(demo ? text.split(Quote(REPLAY_PATH)).join(Quote(demo.name)) : text);
      },
      onGameEnded: (status) => Ended(status, record),
    }).catch((error) => {
      window.zaf.state = 'ended';
      Say('the game could not start: ' + error);
    });
  }

  // What the recording added to its part file since at bytes, handed to the keeper; how many.
  function KeepNewLines(module, at) {
    let size = 0;
    try {
      size = module.FS.stat(RECORD_PATH + '.part').size;
    } catch (error) {
      return 0;
    }
    if (size <= at)
      return 0;
    const bytes = new Uint8Array(size - at);
    const stream = module.FS.open(RECORD_PATH + '.part', 'r');
    try {
      module.FS.read(stream, bytes, 0, bytes.length, at);
    } finally {
      module.FS.close(stream);
    }
    recording.Append(new TextDecoder().decode(bytes));
    return bytes.length;
  }

  function Ended(status, recorded) {
    window.zaf.state = 'ended';
    window.zaf.exitStatus = status;
    pointer.Stop();
    stage.classList.remove('playing');
    $('end').disabled = true;
    if (document.pointerLockElement)
      document.exitPointerLock();
    message.textContent = 'ended';
    again.hidden = false;
    overlay.hidden = false;
    if (!statusLine.textContent.startsWith('zaf: '))
      Say(status === 0 ? 'ended' : 'ended with status ' + status);
    if (recorded && game) {
      try {
        OfferDemo(game.FS.readFile(RECORD_PATH));
        // Finished and offered: the kept copy has served.
        recording.Finish();
      } catch (error) {
        Say('the demo was not written');
      }
    }
    recording = null;
  }

  function OfferDemo(bytes) {
    if (demoUrl)
      URL.revokeObjectURL(demoUrl);
    demoUrl = URL.createObjectURL(new Blob([bytes], {type: 'text/plain'}));
    const link = $('demo');
    link.href = demoUrl;
    link.download = 'zaf-' + Stamp() + '.dem';
    link.hidden = false;
  }

  function Stamp(date) {
    return (date || new Date()).toISOString().replace(/[-:]/g, '').replace('T', '-')
                                             .replace(/\..*/, '');
  }

  async function ReplayFile(file) {
    Start({name: file.name, bytes: new Uint8Array(await file.arrayBuffer())});
  }

  // What pressed last on the overlay: a finger takes no pointer (a browser that locked it would
  // let it go at the next touch, and that ends the game).
  let pressedBy = 'mouse';
  overlay.addEventListener('pointerdown', (event) => { pressedBy = event.pointerType || 'mouse'; });
  overlay.addEventListener('click', (event) => {
    if (event.target.closest('#unfinished'))
      return;
    if (window.zaf.state === 'running' || pendingStart)
      return;
    // The click that starts the game also takes the pointer for it.
    if (pressedBy === 'mouse')
      TakePointer();
    Start(null);
  });
  $('end').addEventListener('click', () => {
    if (window.zaf.state === 'running')
      PressEscape();
  });
  $('fullscreen').addEventListener('click', () => {
    const full = stage.requestFullscreen || stage.webkitRequestFullscreen;
    if (full)
      Promise.resolve(full.call(document.body)).catch(() => {});
  });
  $('screenshot').addEventListener('click', async () => {
    $('menu').open = false;
    try {
      const link = document.createElement('a');
      link.href = await Screenshot();
      link.download = 'zaf-' + Stamp() + '.png';
      link.click();
    } catch (error) {
      Say(error.message);
    }
  });
  $('record').checked = Keep.Choice('record', false);
  $('record').addEventListener('change', (event) => Keep.SetChoice('record', event.target.checked));
  $('integer').checked = Keep.Choice('integer', false);
  $('integer').addEventListener('change', (event) => {
    Keep.SetChoice('integer', event.target.checked);
    screen.Integer(event.target.checked);
  });
  $('replay').addEventListener('change', (event) => {
    $('menu').open = false;
    if (event.target.files.length)
      ReplayFile(event.target.files[0]);
    event.target.value = '';
  });
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    if (event.dataTransfer.files.length)
      ReplayFile(event.dataTransfer.files[0]);
  });
  // Leaving while a game is recorded asks first (what was played is kept all the same).
  window.addEventListener('beforeunload', (event) => {
    if (window.zaf.state === 'running' && recording) {
      askedToLeave = performance.now();
      event.preventDefault();
      event.returnValue = '';
    }
  });

  // A recording cut short by a reload, a crash or a closed tab is offered back.
  Keep.Unfinished().then((kept) => {
    if (!kept || window.zaf.state !== 'ready')
      return;
    const bytes = new TextEncoder().encode(kept.text);
    const frames = kept.text.split('\n').filter((line) => /^\s*-?[0-9]/.test(line)).length;
    $('unfinishedText').textContent = `A game recorded ${new Date(kept.started).toLocaleString()} ` +
                                      `was cut short (${frames} frames):`;
    const link = $('unfinishedDemo');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'text/plain'}));
    link.download = 'zaf-' + Stamp(new Date(kept.started)) + '-unfinished.dem';
    $('unfinishedReplay').onclick = () => Start({name: link.download, bytes});
    $('unfinishedForget').onclick = () => Keep.Forget().then(() => { $('unfinished').hidden = true; });
    $('unfinished').hidden = false;
  }).catch((error) => console.warn('zaf: no kept recording could be read: ' + error));

  // Why an address cannot be read: a server that answers but does not let this page read what
  // it sends says so only to a request that asks for nothing readable.
  async function FetchProblem(url, error) {
    let target;
    try {
      target = new URL(url, location.href);
    } catch (invalid) {
      return 'not an address';
    }
    if (target.origin !== location.origin && error instanceof TypeError) {
      try {
        await fetch(target, {mode: 'no-cors'});
        return 'the server at ' + Quote(target.origin) + ' does not allow this page to read it';
      } catch (unreachable) {
        return 'no answer from ' + Quote(target.origin);
      }
    }
    return error.message;
  }

  const replayUrl = query.get('replay');
  if (replayUrl) {
    Say('fetching ' + Quote(replayUrl));
    overlay.hidden = true;
    fetch(replayUrl).then((response) => {
      // The reason's words are the server's.
      if (!response.ok)
        throw new Error(response.status + (response.statusText ? ' ' + Quote(response.statusText)
                                                               : ''));
      return response.arrayBuffer();
    }).then((bytes) => Start({name: replayUrl, bytes: new Uint8Array(bytes)}),
            async (error) => {
              overlay.hidden = false;
              Say('cannot fetch ' + Quote(replayUrl) + ': ' + await FetchProblem(replayUrl, error));
            });
  } else if (!window.zaf.status) {
    Say('loading', true);
  }
})();
