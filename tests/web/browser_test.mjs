// browser_test.mjs -- the page in Debian's Chromium, headless, driven by puppeteer-core: play
// grows trails, a replay named in the address ends on the native program's last frame, at pace;
// a long address is said quoted and bound
//
// node browser_test.mjs WEB_BUILD_DIR SOURCE_DIR NATIVE_ZAF NPM_DIR [CHROMIUM]
import {createRequire} from 'node:module';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

const [webDir, sourceDir, nativeZaf, npmDir, chromium = '/usr/bin/chromium'] =
    process.argv.slice(2);
const puppeteer = createRequire(path.join(npmDir, 'package.json'))('puppeteer-core');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zaf-browser-'));
const DEMO = 'full_table';
// The game's pace is a frame every 30 ms; a 5 s window must hold most of its 166 frames.
const PACE_WINDOW_MS = 5000;
const PACE_FRAMES = 160;

let failures = 0;
function Check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok)
    failures++;
}

// The build folder at /, the demos at /demos/, the native program's pictures at /native/.
const TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.png': 'image/png'};
function Serve() {
  // Room for an address of 60,000 characters, which node's default would refuse.
  const server = http.createServer({maxHeaderSize: 256 * 1024}, (request, response) => {
    const url = new URL(request.url, 'http://localhost');
    const name = decodeURIComponent(url.pathname);
    const file = name.startsWith('/demos/') ? path.join(sourceDir, 'tests', name)
               : name.startsWith('/native/') ? path.join(work, name.slice(8))
               : path.join(webDir, name);
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, {'Content-Type': TYPES[path.extname(file)] ||
                                               'application/octet-stream'});
      response.end(bytes);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Pixels of two PNG data URLs (or addresses) that differ, compared in the page itself.
async function Differing(page, one, other) {
  return page.evaluate(async (a, b) => {
    async function Pixels(source) {
      const image = new Image();
      image.src = source;
      await image.decode();
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      return {width: image.width, data: context.getImageData(0, 0, image.width, image.height).data};
    }
    const [x, y] = [await Pixels(a), await Pixels(b)];
    if (x.width !== y.width || x.data.length !== y.data.length)
      return -1;
    let differ = 0;
    for (let i = 0; i < x.data.length; i += 4)
      if (x.data[i] !== y.data[i] || x.data[i + 1] !== y.data[i + 1] || x.data[i + 2] !== y.data[i + 2])
        differ++;
    return differ;
  }, one, other);
}

async function Until(page, test, timeoutMs) {
  await page.waitForFunction(test, {timeout: timeoutMs, polling: 100});
}

async function PlayGrowsTrails(browser, base) {
  const page = await browser.newPage();
  await page.setViewport({width: 1100, height: 900});
  await page.goto(base + '/zaf.html');
  // The game is recorded, and offered for download when it ends.
  await page.click('#record');
  await page.click('#overlay');
  await Until(page, () => window.zaf.state === 'running' && window.zaf.frames > 20, 60000);
  const before = await page.evaluate(() => window.zaf.screenshot());
  const box = await page.$eval('#canvas', (c) => { const r = c.getBoundingClientRect();
                                                  return {x: r.x + r.width / 2, y: r.y + r.height / 2}; });
  await page.mouse.move(box.x, box.y);
  // As in a window on the desktop, the first click into the game takes the mouse and fires
  // nothing; the button then held fires.
  await page.mouse.click(box.x, box.y);
  await new Promise((resolve) => setTimeout(resolve, 300));
  await page.mouse.down();
  const shots = [];
  for (let i = 0; i < 3; i++) {
    for (let step = 0; step < 10; step++) {
      await page.mouse.move(box.x + (step % 5) * 30 - 60, box.y - 100 + step * 10, {steps: 3});
      await new Promise((resolve) => setTimeout(resolve, 60));
    }
    shots.push(await page.evaluate(() => window.zaf.screenshot()));
  }
  await page.mouse.up();
  const grown = [];
  for (const shot of shots)
    grown.push(await Differing(page, before, shot));
  console.log('       pixels changed since the button went down: ' + grown.join(', '));
  Check(grown[0] > 0 && grown[2] > grown[0], 'holding the button and moving grows trails');
  // Held for a few frames: the game reads the keyboard once a frame.
  await page.keyboard.down('AltLeft');
  await new Promise((resolve) => setTimeout(resolve, 300));
  await page.keyboard.up('AltLeft');
  await Until(page, () => window.zaf.state === 'ended', 30000).catch(() => {});
  Check(await page.evaluate(() => window.zaf.state) === 'ended', 'left Alt ends the game');
  const demo = await page.evaluate(async () => {
    const link = document.getElementById('demo');
    return link.hidden ? '' : await (await fetch(link.href)).text();
  });
  const frames = demo.split('\n').filter((line) => /^[0-9-]/.test(line)).length;
  console.log('       the recorded demo: ' + frames + ' frames');
  Check(demo.startsWith('zaf-demo 1\nstart-tick ') && frames > 20,
        'the game played is offered as a demo');
  await page.close();
}

async function ReplayFromTheAddress(browser, base) {
  const page = await browser.newPage();
  // The canvas at its own size, so that what it shows can be compared pixel for pixel.
  await page.setViewport({width: 1400, height: 900});
  const samples = [];
  await page.goto(base + '/zaf.html?replay=/demos/' + DEMO + '.dem');
  await Until(page, () => window.zaf.state === 'running', 60000);
  const started = Date.now();
  while (await page.evaluate(() => window.zaf.state) === 'running' && Date.now() - started < 120000) {
    samples.push([Date.now(), await page.evaluate(() => window.zaf.frames)]);
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
  Check(await page.evaluate(() => window.zaf.state) === 'ended', 'the replay ends');
  const frames = await page.evaluate(() => window.zaf.frames);
  // The fewest frames in any 5 s of the replay, from its first frame to its last.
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
  console.log(`       ${frames} frames; ${rate.toFixed(1)} a second; fewest in any 5 s: ${fewest}`);
  // A figure of this machine: checked only when asked (ZAF_CHECK_PACE=1), reported always.
  const paced = fewest >= PACE_FRAMES && fewest !== Infinity;
  if (process.env.ZAF_CHECK_PACE === '1')
    Check(paced, `at the game's pace: at least ${PACE_FRAMES} frames in any 5 s`);
  else
    console.log(`note ${paced ? 'at' : 'below'} the game's pace (${PACE_FRAMES} frames in any 5 s)`);

  execFileSync(nativeZaf, ['--headless', '--replay', path.join(sourceDir, 'tests/demos', DEMO + '.dem'),
                           '--screenshot', String(frames), path.join(work, 'last.png')],
               {cwd: sourceDir, stdio: 'inherit'});
  const shot = await page.evaluate(() => window.zaf.screenshot());
  const differ = await Differing(page, shot, base + '/native/last.png');
  Check(differ === 0, `the last frame (${frames}) equals the native program's (${differ} pixels differ)`);
  // What the canvas shows, at one page pixel to one game pixel, once the page has put the last
  // frame on it.
  await Until(page, () => document.getElementById('canvas').dataset.frame === 'last', 10000);
  await page.$eval('#canvas', (c) => { c.style.setProperty('width', '1024px', 'important');
                                      c.style.setProperty('height', '768px', 'important'); });
  await page.$eval('#overlay', (o) => { o.hidden = true; });
  const shown = await (await page.$('#canvas')).screenshot({encoding: 'base64'});
  const shownDiffer = await Differing(page, 'data:image/png;base64,' + shown,
                                      base + '/native/last.png');
  Check(shownDiffer === 0, `the canvas shows that frame (${shownDiffer} pixels differ)`);
  await page.close();
}

// An address of 60,000 characters with a right-to-left override in it: the status names it
// quoted, escaped and bound, and stays one line of the bar.
async function ALongAddressStaysOnOneLine(browser, base) {
  const page = await browser.newPage();
  await page.setViewport({width: 1100, height: 900});
  await page.goto(base + '/zaf.html');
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
  console.log('       ' + shown.text.slice(0, 60) + '... (' + shown.text.length + ' characters)');
  const quoted = "cannot fetch '/demos/\\xE2\\x80\\xAE" + 'x'.repeat(160 - 10) + "...'";
  Check(shown.text.startsWith(quoted) && shown.shownText === shown.text,
        'the address is said quoted, escaped and bound');
  Check(shown.bar === barHeight && shown.cut, 'the status stays one line of the bar, cut short');
  await page.close();
}

const server = await Serve();
const base = 'http://127.0.0.1:' + server.address().port;
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  // Software WebGL (SwiftShader) for a machine without a GPU.
  args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'],
});
try {
  await PlayGrowsTrails(browser, base);
  await ReplayFromTheAddress(browser, base);
  await ALongAddressStaysOnOneLine(browser, base);
} catch (error) {
  Check(false, String(error.stack || error));
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, {recursive: true, force: true});
}
process.exit(failures ? 1 : 0);
