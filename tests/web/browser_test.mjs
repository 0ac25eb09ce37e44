// browser_test.mjs -- the page in Debian's Chromium and Firefox ESR, headless, driven by
// puppeteer-core: at a desktop's size one click steers, fires and records, a reload keeps the
// game being recorded; on a phone held either way a finger steers, fires, ends and records; a
// replay named in the address ends on the native program's last frame, enlarged as the desktop
// enlarges it; messages name the player's file or address
//
// node browser_test.mjs WEB_BUILD_DIR SOURCE_DIR NATIVE_ZAF WEB_ENLARGE NPM_DIR ENGINE=PATH...
//   (ENGINE: chrome or firefox)
import {createRequire} from 'node:module';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

const [webDir, sourceDir, nativeZaf, enlarge, npmDir, ...engines] = process.argv.slice(2);
const puppeteer = createRequire(path.join(npmDir, 'package.json'))('puppeteer-core');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zaf-browser-'));
const DEMO = 'full_table';
// The game's pace is a frame every 30 ms; a 5 s window must hold most of its 166 frames.
const PACE_WINDOW_MS = 5000;
const PACE_FRAMES = 160;
// What the page may transfer before its first frame.
const MOST_BYTES = 3e6;
// The page's canvas against the desktop's enlargement: a channel may be off by one where a
// blend's weight falls on a rounding edge.
const MOST_OFF = 1;
const checkPace = process.env.ZAF_CHECK_PACE === '1';

let failures = 0;
let engine = '';
function Check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + `[${engine}] ` + what);
  if (!ok)
    failures++;
}
function Note(what) {
  console.log(`       [${engine}] ` + what);
}
const Sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The build folder at /, the demos at /demos/, this test's files at /work/. Counts the bytes it
// sends.
const TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.png': 'image/png', '.gz': 'application/gzip',
               '.webmanifest': 'application/manifest+json'};
let bytesSent = 0;
function Serve() {
  // Room for an address of 60,000 characters, which node's default would refuse.
  const server = http.createServer({maxHeaderSize: 256 * 1024}, (request, response) => {
    const url = new URL(request.url, 'http://localhost');
    const name = decodeURIComponent(url.pathname);
    const file = name.startsWith('/demos/') ? path.join(sourceDir, 'tests', name)
               : name.startsWith('/work/') ? path.join(work, name.slice(6))
               : path.join(webDir, name);
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      bytesSent += bytes.length;
      // Nothing kept by the browser: each load's bytes are counted.
      response.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                               'Content-Length': bytes.length, 'Cache-Control': 'no-store'});
      response.end(bytes);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Compared in the page itself: how many pixels of two pictures (data URLs or addresses) differ
// by more than most in a channel, and the largest difference; crop: the part of the first to
// compare ({x, y, w, h}), the whole of it when null.
async function Differing(page, one, other, most = 0, crop = null) {
  return page.evaluate(async (a, b, most, crop) => {
    async function Pixels(source, part) {
      const image = new Image();
      image.src = source;
      await image.decode();
      const area = part || {x: 0, y: 0, w: image.width, h: image.height};
      const canvas = document.createElement('canvas');
      canvas.width = area.w;
      canvas.height = area.h;
      const context = canvas.getContext('2d');
      context.drawImage(image, -area.x, -area.y);
      return context.getImageData(0, 0, area.w, area.h).data;
    }
    const [x, y] = [await Pixels(a, crop), await Pixels(b, null)];
    if (x.length !== y.length)
      return {count: -1, largest: -1};
    let count = 0;
    let largest = 0;
    for (let i = 0; i < x.length; i += 4) {
      const off = Math.max(Math.abs(x[i] - y[i]), Math.abs(x[i + 1] - y[i + 1]),
                           Math.abs(x[i + 2] - y[i + 2]));
      largest = Math.max(largest, off);
      if (off > most)
        count++;
    }
    return {count, largest};
  }, one, other, most, crop);
}

async function Until(page, test, timeoutMs, ...args) {
  await page.waitForFunction(test, {timeout: timeoutMs, polling: 50}, ...args);
}

// The frames of a demo's text: [lX, lY, buttons].
function DemoFrames(text) {
  return text.split('\n').filter((line) => /^\s*-?[0-9]/.test(line))
             .map((line) => line.trim().split(/\s+/)).map((f) => [+f[0], +f[1], parseInt(f[3], 16)]);
}

// Where the game's cursor ends after the demo's motion, kept in its picture as the game keeps it.
function CursorAfter(frames) {
  let x = 512;
  let y = 384;
  for (const [dx, dy] of frames) {
    x = Math.min(Math.max(x + dx, 0), 1024);
    y = Math.min(Math.max(y + dy, 0), 768);
  }
  return {x, y};
}

async function OfferedDemo(page, selector) {
  return page.evaluate(async (selector) => {
    const link = document.querySelector(selector);
    return link.hidden || !link.href ? '' : await (await fetch(link.href)).text();
  }, selector);
}

async function Center(page, selector) {
  return page.$eval(selector, (element) => {
    const box = element.getBoundingClientRect();
    return {x: box.x + box.width / 2, y: box.y + box.height / 2};
  });
}

// At a laptop's size: the page loads light, one click starts the game and steers it, the next
// press fires; the choice to record is kept; a reload keeps the game being recorded, and the
// End button ends the next, which is offered as a demo.
async function OneClickSteers(browser, base) {
  const page = await browser.newPage();
  page.on('dialog', (dialog) => dialog.accept().catch(() => {}));
  await page.setViewport({width: 1100, height: 800});
  await page.goto(base + '/zaf.html');
  await page.evaluate(() => window.zaf.loaded);
  await page.click('#record');
  // The worker that keeps the page for use offline has fetched what it keeps.
  await page.evaluate(() => navigator.serviceWorker.ready);
  bytesSent = 0;
  await page.reload();
  const loaded = await page.evaluate(() => window.zaf.loaded);
  Check(await page.$eval('#record', (box) => box.checked), 'the choice to record is kept');
  Check(await page.evaluate(async () => (await fetch(
      document.querySelector('link[rel=icon]').href)).ok), 'the page has a favicon');
  const center = await Center(page, '#screen');
  const clicked = Date.now();
  await page.mouse.click(center.x, center.y);
  await Until(page, () => window.zaf.frames > 0, 30000);
  const firstFrame = Date.now() - clicked;
  Note(`${(bytesSent / 1e6).toFixed(2)} MB before the first frame, loaded in ` +
       `${Math.round(loaded.ms)} ms; first frame ${firstFrame} ms after the click`);
  Check(bytesSent <= MOST_BYTES, `at most ${MOST_BYTES / 1e6} MB before the first frame`);
  if (checkPace)
    Check(firstFrame <= 500, 'the first frame within 0.5 s of the click');
  await Until(page, () => window.zaf.frames > 10, 30000);
  // No second click: the motion reaches the game at once.
  for (let step = 0; step < 8; step++) {
    await page.mouse.move(center.x - step * 20, center.y - step * 10, {steps: 2});
    await Sleep(40);
  }
  await Sleep(200);
  const before = await page.evaluate(() => window.zaf.screenshot());
  await page.mouse.down();
  const shots = [];
  for (let i = 0; i < 3; i++) {
    for (let step = 0; step < 10; step++) {
      await page.mouse.move(center.x + (step % 5) * 30 - 60, center.y - 100 + step * 10, {steps: 3});
      await Sleep(60);
    }
    shots.push(await page.evaluate(() => window.zaf.screenshot()));
  }
  await page.mouse.up();
  const grown = [];
  for (const shot of shots)
    grown.push((await Differing(page, before, shot)).count);
  Note('pixels changed since the button went down: ' + grown.join(', '));
  Check(grown[0] > 0 && grown[2] > grown[0], 'holding the button and moving grows trails');

  // A reload mid-game: the frames played so far are offered back.
  const played = await page.evaluate(() => window.zaf.frames);
  let asked = false;
  page.removeAllListeners('dialog');
  page.on('dialog', (dialog) => { asked ||= dialog.type() === 'beforeunload'; dialog.accept().catch(() => {}); });
  await page.reload();
  Note(asked ? 'leaving asked first' : 'leaving did not ask (the browser may skip the question)');
  if (engine === 'chrome')
    Check(asked, 'leaving while recording asks first');
  await Until(page, () => !document.getElementById('unfinished').hidden, 10000).catch(() => {});
  const kept = DemoFrames(await OfferedDemo(page, '#unfinishedDemo'));
  Note(`${played} frames played, ${kept.length} kept over the reload`);
  Check(kept.length >= played - 2 && kept.length > 20, 'a reload keeps the game being recorded');
  Check(kept.slice(0, 12).every((f) => f[2] === 0) && kept.some((f) => f[0] !== 0 || f[1] !== 0),
        'after one click the motion reaches the game and the click fires nothing');
  Check(kept.some((f) => f[2] & 1), 'the next press fires');
  await page.click('#unfinishedForget');
  await Until(page, () => document.getElementById('unfinished').hidden, 5000).catch(() => {});

  // The End button ends a game, which is then offered as a demo.
  await page.evaluate(() => window.zaf.loaded);
  await page.mouse.click(center.x, center.y);
  await Until(page, () => window.zaf.frames > 20, 30000);
  await page.evaluate(() => document.getElementById('end').click());
  await Until(page, () => window.zaf.state === 'ended', 10000).catch(() => {});
  Check(await page.evaluate(() => window.zaf.state) === 'ended', 'the End button ends the game');
  const demo = await OfferedDemo(page, '#demo');
  Check(demo.startsWith('zaf-demo 1\nstart-tick ') && DemoFrames(demo).length > 20,
        'the game played is offered as a demo');
  await page.reload();
  Check(await page.$eval('#unfinished', (element) => element.hidden),
        'a finished demo is not offered again');
  await page.click('#record');
  await page.close();
}

// On a phone, either way up, with touch: the picture as large as the screen allows, the bar in
// one row (or down the side), nothing scrolls; a tap starts the game, a finger steers and fires,
// and End or Escape ends it, recorded.
async function AFingerSteers(browser, base, width, height) {
  const page = await browser.newPage();
  await page.setViewport({width, height, hasTouch: true, isMobile: true});
  await page.goto(base + '/zaf.html');
  await page.evaluate(() => window.zaf.loaded);
  if (!await page.$eval('#record', (box) => box.checked))
    await page.$eval('#record', (box) => box.click());
  const layout = await page.evaluate(() => {
    const bar = document.getElementById('bar').getBoundingClientRect();
    const root = document.scrollingElement;
    return {bar: {w: bar.width, h: bar.height}, scrolls: root.scrollHeight > innerHeight ||
            root.scrollWidth > innerWidth, fit: window.zaf.fit,
            canvas: {w: document.getElementById('screen').width,
                     h: document.getElementById('screen').height}};
  });
  const portrait = height > width;
  Note(`${width}x${height}: bar ${Math.round(layout.bar.w)}x${Math.round(layout.bar.h)}, picture ` +
       `${layout.fit.w}x${layout.fit.h} on a canvas of ${layout.canvas.w}x${layout.canvas.h}`);
  Check(!layout.scrolls && (portrait ? layout.bar.h <= 40 && layout.fit.w === layout.canvas.w
                                     : layout.bar.w <= 72 && layout.fit.h === layout.canvas.h),
        `${width}x${height}: the controls in one row, the picture as large as it can be, no scrolling`);
  const center = await Center(page, '#screen');
  await page.touchscreen.tap(center.x, center.y);
  await Until(page, () => window.zaf.frames > 10, 30000);
  // A drag from the middle to a point up and to the left, held there.
  const to = {x: Math.round(center.x - layout.bar.w / 8 - 40), y: Math.round(center.y - 30)};
  await page.touchscreen.touchStart(center.x, center.y);
  for (let step = 1; step <= 8; step++) {
    await page.touchscreen.touchMove(center.x + (to.x - center.x) * step / 8,
                                     center.y + (to.y - center.y) * step / 8);
    await Sleep(40);
  }
  await Sleep(300);
  await page.touchscreen.touchEnd();
  const want = await page.evaluate((x, y) => window.zaf.framePoint(x, y), to.x, to.y);
  await Sleep(200);
  if (portrait)
    await page.touchscreen.tap(...Object.values(await Center(page, '#end')));
  else
    await page.keyboard.press('Escape');
  await Until(page, () => window.zaf.state === 'ended', 10000).catch(() => {});
  Check(await page.evaluate(() => window.zaf.state) === 'ended',
        `${width}x${height}: ${portrait ? 'the End button' : 'Escape'} ends the game`);
  const frames = DemoFrames(await OfferedDemo(page, '#demo'));
  const cursor = CursorAfter(frames);
  Note(`the cursor ended at ${cursor.x},${cursor.y}; the finger left the picture at ` +
       `${want.x.toFixed(1)},${want.y.toFixed(1)}`);
  Check(frames.length > 10 && Math.abs(cursor.x - want.x) <= 2 && Math.abs(cursor.y - want.y) <= 2,
        `${width}x${height}: the cursor follows the finger, and the game is recorded`);
  Check(frames.slice(0, 5).every((f) => f[2] === 0) && frames.some((f) => f[2] & 1),
        `${width}x${height}: the tap that starts fires nothing; a finger down fires`);
  await page.close();
}

// A replay named in the address: it ends, at the game's pace, on the native program's last
// frame, and the canvas shows it as the desktop enlarges it, sharp and by whole factors.
async function ReplayFromTheAddress(browser, base) {
  const page = await browser.newPage();
  await page.setViewport({width: 1400, height: 900});
  await page.goto(base + '/zaf.html');
  await page.evaluate(() => window.zaf.loaded);
  if (await page.$eval('#integer', (box) => box.checked))
    await page.$eval('#integer', (box) => box.click());
  await page.goto(base + '/zaf.html?replay=/demos/' + DEMO + '.dem');
  await Until(page, () => window.zaf.state === 'running', 60000);
  const samples = [];
  const started = Date.now();
  while (await page.evaluate(() => window.zaf.state) === 'running' && Date.now() - started < 120000) {
    samples.push([Date.now(), await page.evaluate(() => window.zaf.frames)]);
    await Sleep(200);
  }
  Check(await page.evaluate(() => window.zaf.state) === 'ended', 'the replay ends');
  const frames = await page.evaluate(() => window.zaf.frames);
  let fewest = Infinity;
  const first = samples.findIndex(([, n]) => n > 0);
  for (let i = Math.max(first, 0); i < samples.length; i++) {
    const end = samples.findIndex(([t]) => t >= samples[i][0] + PACE_WINDOW_MS);
    if (end < 0)
      break;
    fewest = Math.min(fewest, samples[end][1] - samples[i][1]);
  }
  const last = samples[samples.length - 1];
  const rate = first >= 0 ? (last[1] - samples[first][1]) * 1000 / (last[0] - samples[first][0]) : 0;
  Note(`${frames} frames; ${rate.toFixed(1)} a second; fewest in any 5 s: ${fewest}`);
  // A figure of this machine: checked only when asked (ZAF_CHECK_PACE=1), reported always.
  const paced = fewest >= PACE_FRAMES && fewest !== Infinity;
  if (checkPace)
    Check(paced, `at the game's pace: at least ${PACE_FRAMES} frames in any 5 s`);
  else
    Note(`${paced ? 'at' : 'below'} the game's pace (${PACE_FRAMES} frames in any 5 s)`);

  const native = path.join(work, `last-${engine}`);
  execFileSync(nativeZaf, ['--headless', '--replay', path.join(sourceDir, 'tests/demos', DEMO + '.dem'),
                           '--screenshot', String(frames), native + '.png',
                           '--screenshot', String(frames), native + '.bmp'],
               {cwd: sourceDir, stdio: 'inherit'});
  const shot = await page.evaluate(() => window.zaf.screenshot());
  const differ = (await Differing(page, shot, `${base}/work/last-${engine}.png`)).count;
  Check(differ === 0, `the last frame (${frames}) equals the native program's (${differ} pixels differ)`);
  await page.$eval('#overlay', (overlay) => { overlay.hidden = true; });
  for (const whole of [false, true]) {
    if (whole)
      await page.$eval('#integer', (box) => box.click());
    const fit = await page.evaluate(() => window.zaf.fit);
    const name = `enlarged-${engine}-${whole ? 'whole' : 'sharp'}.png`;
    execFileSync(enlarge, [native + '.bmp', String(fit.factor), String(fit.w), String(fit.h),
                           path.join(work, name)]);
    const shown = await page.evaluate(() => window.zaf.picture());
    const {count, largest} = await Differing(page, shown, `${base}/work/${name}`, MOST_OFF, fit);
    Note(`${whole ? 'whole factors' : 'sharp'}: ${fit.w}x${fit.h} from x${fit.factor} through ` +
         `${await page.evaluate(() => window.zaf.renderer)}; ${count} pixels off by more than ` +
         `${MOST_OFF}, at most ${largest}`);
    Check(count === 0, `the canvas shows the frame as the desktop enlarges it ` +
                       `(${whole ? 'whole factors' : 'sharp'})`);
  }
  await page.$eval('#integer', (box) => box.click());
  await page.close();
}

// Messages name what the player gave: a file that is no demo by its address, a server that
// does not let the page read its file as such, an address of 60,000 characters quoted, escaped
// and bound on one line of the bar.
async function MessagesNameTheAddress(browser, base, otherBase) {
  const page = await browser.newPage();
  await page.setViewport({width: 1100, height: 800});
  await page.goto(base + '/zaf.html?replay=/zaf.html');
  await Until(page, () => window.zaf.state === 'ended', 30000).catch(() => {});
  const notADemo = await page.evaluate(() => window.zaf.status);
  Note(notADemo);
  Check(notADemo.startsWith("zaf: '/zaf.html':1: not a demo"), 'a file that is no demo is named');

  const elsewhere = otherBase + '/demos/' + DEMO + '.dem';
  await page.goto(base + '/zaf.html?replay=' + encodeURIComponent(elsewhere));
  await Until(page, () => window.zaf.status.startsWith('cannot fetch'), 30000).catch(() => {});
  const refused = await page.evaluate(() => window.zaf.status);
  Note(refused);
  Check(refused === `cannot fetch '${elsewhere}': the server at '${otherBase}' does not allow ` +
                    'this page to read it', 'a server that refuses the page is said to');

  const barHeight = await page.$eval('#bar', (bar) => bar.getBoundingClientRect().height);
  const name = '/demos/\u202E' + 'x'.repeat(60000) + '.dem';
  await page.goto(base + '/zaf.html?replay=' + encodeURIComponent(name));
  await Until(page, () => window.zaf.status.startsWith('cannot fetch'), 30000).catch(() => {});
  const shown = await page.evaluate(() => {
    const status = document.getElementById('status');
    return {text: window.zaf.status, shownText: status.textContent,
            bar: document.getElementById('bar').getBoundingClientRect().height,
            cut: status.scrollWidth > status.clientWidth};
  });
  Note(shown.text.slice(0, 60) + '... (' + shown.text.length + ' characters)');
  const quoted = "cannot fetch '/demos/\\xE2\\x80\\xAE" + 'x'.repeat(160 - 10) + "...'";
  Check(shown.text.startsWith(quoted) && shown.shownText === shown.text,
        'the address is said quoted, escaped and bound');
  Check(shown.bar === barHeight && shown.cut, 'the status stays one line of the bar, cut short');
  await page.close();
}

// Without a network: a page opened once with one opens again, with its manifest, and plays,
// from what its worker kept. The server it came from is gone.
async function OpensOffline(browser) {
  const alone = await Serve();
  const page = await browser.newPage();
  await page.setViewport({width: 1100, height: 800});
  await page.goto(`http://127.0.0.1:${alone.address().port}/zaf.html`);
  await page.evaluate(() => window.zaf.loaded);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await Until(page, async () => (await (await caches.open('zaf-page')).keys()).length >= 12, 10000)
      .catch(() => {});
  alone.closeAllConnections();
  await new Promise((resolve) => alone.close(resolve));
  await page.reload();
  const manifest = await page.evaluate(async () => (await fetch(
      document.querySelector('link[rel=manifest]').href)).json()).catch(() => ({}));
  Check(manifest.start_url === 'zaf.html' && manifest.icons && manifest.icons.length > 0,
        'the page has a web app manifest');
  await page.evaluate(() => window.zaf.loaded).catch(() => {});
  await page.mouse.click(550, 400);
  await Until(page, () => window.zaf.frames > 10, 30000).catch(() => {});
  Check(await page.evaluate(() => window.zaf.frames) > 10,
        'a page opened once opens and plays without its server');
  await page.close();
}

function Launch(kind, executablePath) {
  if (kind === 'firefox')
    return puppeteer.launch({browser: 'firefox', executablePath, headless: true,
                             extraPrefsFirefox: {'dom.w3c_touch_events.enabled': 1}});
  return puppeteer.launch({executablePath, headless: true,
                           // Software WebGL (SwiftShader) for a machine without a GPU.
                           args: ['--no-sandbox', '--enable-unsafe-swiftshader']});
}

const server = await Serve();
const port = server.address().port;
// The same server by another name is another origin, which sends no leave to read its files.
const base = 'http://127.0.0.1:' + port;
const otherBase = 'http://localhost:' + port;
try {
  for (const given of engines) {
    const [kind, executable] = given.split('=');
    engine = kind;
    let browser = null;
    try {
      browser = await Launch(kind, executable);
      Note((await browser.version()) + (process.env.ZAF_ONLY ? ', only ' + process.env.ZAF_ONLY : ''));
      const parts = {
        click: () => OneClickSteers(browser, base),
        portrait: () => AFingerSteers(browser, base, 390, 844),
        landscape: () => AFingerSteers(browser, base, 844, 390),
        replay: () => ReplayFromTheAddress(browser, base),
        messages: () => MessagesNameTheAddress(browser, base, otherBase),
        offline: () => OpensOffline(browser),
      };
      for (const [name, part] of Object.entries(parts)) {
        if (process.env.ZAF_ONLY && !process.env.ZAF_ONLY.split(',').includes(name))
          continue;
        try {
          await part();
        } catch (error) {
          Check(false, name + ': ' + String(error.stack || error));
        }
      }
    } catch (error) {
      Check(false, String(error.stack || error));
    } finally {
      if (browser)
        await browser.close().catch(() => {});
    }
  }
} finally {
  server.close();
  fs.rmSync(work, {recursive: true, force: true});
}
process.exit(failures ? 1 : 0);
