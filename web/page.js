// page.js -- runs the game on zaf.html: starts a run on a click, a dropped or chosen demo, or
// ?replay=URL; offers screenshots, full screen and the recorded demo; window.zaf for embedders
'use strict';
(function () {
  const $ = (id) => document.getElementById(id);
  const stage = $('stage');
  const overlay = $('overlay');
  const message = $('message');
  const again = $('again');
  const statusLine = $('status');
  // A file's name or an address as the program's own messages quote them: on one line, bound,
  // nothing in it that hides or reorders the text around it.
  const Quote = window.zafQuote.QuoteText;
  // The program of the current (or last) run; each run gets a program of its own.
  let game = null;
  let demoUrl = null;
  // Frames go to the canvas's 2D context (putImageData) unless ?render=webgl: with software
  // WebGL (SwiftShader) a frame through WebGL costs several times the game's 30 ms, through the
  // 2D context a fraction of it (tools/bench_web.sh measures both).
  const renderDriver = new URLSearchParams(location.search).get('render') === 'webgl'
      ? 'opengles2' : 'software';

  function Say(text) {
    statusLine.textContent = text;
    window.zaf.status = text;
  }

  // The running program's frames so far, read from it (it keeps counting while it waits).
  function Frames() {
    return game && game._zaf_frames ? game._zaf_frames() : 0;
  }

  // The last frame presented, 1024x768, as a PNG data URL: the program writes it, as its own
  // screenshots, from the frame itself rather than from the scaled canvas.
  async function Screenshot() {
    if (!game || !game._zaf_save_last_frame)
      throw new Error('no frame has been shown yet');
    const path = '/last-frame.png';
    const written = game._zaf_save_last_frame();
    if (written !== 0)
      throw new Error('no frame has been shown yet');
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
  };

  // A new canvas for each run: a program leaves its drawing context on the one it used.
  function FreshCanvas() {
    const old = $('canvas');
    const canvas = old.cloneNode(false);
    // SDL leaves the size it last set (none, once its window is gone) and its cursor style.
    canvas.removeAttribute('style');
    canvas.width = 1024;
    canvas.height = 768;
    old.replaceWith(canvas);
    return canvas;
  }

  // Starts a run; demo: {name, bytes} to replay, or null to play.
  function Start(demo) {
    if (window.zaf.state === 'running')
      return;
    const canvas = game ? FreshCanvas() : $('canvas');
    const record = $('record').checked && !demo;
    const args = ['--window'];
    if (demo)
      args.push('--replay', '/replay.dem');
    if (record)
      args.push('--record', '/recorded.dem');
    overlay.hidden = true;
    again.hidden = true;
    $('demo').hidden = true;
    window.zaf.state = 'running';
    window.zaf.exitStatus = null;
    Say(demo ? 'replaying ' + Quote(demo.name) : record ? 'playing, recording' : 'playing');
    if (!demo) {
      // A promise in newer browsers; refused (headless, say), play goes on without the lock.
      const locked = canvas.requestPointerLock();
      if (locked && locked.catch)
        locked.catch(() => {});
    }
    canvas.focus();
    createZaf({
      canvas: canvas,
      arguments: args,
      preRun: [function (module) {
        game = module;
        module.ENV.SDL_RENDER_DRIVER = renderDriver;
        if (demo)
          module.FS.writeFile('/replay.dem', demo.bytes);
      }],
      print: (text) => console.log(text),
      printErr: (text) => { console.warn(text); if (text.startsWith('zaf: ')) Say(text); },
      onGameEnded: (status) => Ended(status, record),
    }).catch((error) => {
      window.zaf.state = 'ended';
      Say('the game could not start: ' + error);
    });
  }

  // The program's drawing context goes with its end; the canvas is then given the last frame,
  // from the frame itself, in a 2D context of its own.
  async function KeepLastFrame() {
    const image = new Image();
    image.src = await Screenshot();
    await image.decode();
    const canvas = FreshCanvas();
    canvas.width = image.width;
    canvas.height = image.height;
    canvas.getContext('2d').drawImage(image, 0, 0);
    canvas.dataset.frame = 'last';
  }

  function Ended(status, recorded) {
    KeepLastFrame().catch(() => {});
    window.zaf.state = 'ended';
    window.zaf.exitStatus = status;
    if (document.pointerLockElement)
      document.exitPointerLock();
    message.textContent = 'ended';
    again.hidden = false;
    overlay.hidden = false;
    if (!statusLine.textContent.startsWith('zaf: '))
      Say(status === 0 ? 'ended' : 'ended with status ' + status);
    if (recorded && game) {
      try {
        const bytes = game.FS.readFile('/recorded.dem');
        if (demoUrl)
          URL.revokeObjectURL(demoUrl);
        demoUrl = URL.createObjectURL(new Blob([bytes], {type: 'text/plain'}));
        const link = $('demo');
        link.href = demoUrl;
        link.download = 'zaf-' + Stamp() + '.dem';
        link.hidden = false;
      } catch (error) {
        Say('the demo was not written');
      }
    }
  }

  function Stamp() {
    return new Date().toISOString().replace(/[-:]/g, '').replace('T', '-').replace(/\..*/, '');
  }

  async function ReplayFile(file) {
    Start({name: file.name, bytes: new Uint8Array(await file.arrayBuffer())});
  }

  overlay.addEventListener('click', (event) => {
    if (window.zaf.state !== 'running')
      Start(null);
  });
  $('fullscreen').addEventListener('click', () => stage.requestFullscreen());
  $('screenshot').addEventListener('click', async () => {
    try {
      const link = document.createElement('a');
      link.href = await Screenshot();
      link.download = 'zaf-' + Stamp() + '.png';
      link.click();
    } catch (error) {
      Say(error.message);
    }
  });
  $('replay').addEventListener('change', (event) => {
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

  const replayUrl = new URLSearchParams(location.search).get('replay');
  if (replayUrl) {
    Say('fetching ' + Quote(replayUrl));
    fetch(replayUrl).then((response) => {
      // The reason's words are the server's.
      if (!response.ok)
        throw new Error(response.status + (response.statusText ? ' ' + Quote(response.statusText)
                                                               : ''));
      return response.arrayBuffer();
    }).then((bytes) => Start({name: replayUrl, bytes: new Uint8Array(bytes)}),
            (error) => Say('cannot fetch ' + Quote(replayUrl) + ': ' + error.message));
  } else {
    Say('click to play');
  }
})();
