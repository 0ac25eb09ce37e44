// bench_web.mjs -- the page in headless Chromium: the bytes it transfers before its first frame,
// how soon that frame comes after the click (on a page that has loaded, and on one clicked as it
// opens), and the page's main-thread time a frame replaying a demo through WebGL and through the
// 2D canvas. Nothing is asserted.
//
// node tools/bench_web.mjs WEB_BUILD_DIR SOURCE_DIR NPM_DIR [DEMO] [SECONDS] [LABEL=QUERY ...]
import {createRequire} from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const [webDir, sourceDir, npmDir, demo = 'heavy', seconds = '12', ...ways] = process.argv.slice(2);
const renderers = ways.length ? ways.map((way) => [way.slice(0, way.indexOf('=')), way.slice(way.indexOf('=') + 1)])
                              : [['CPU enlargement, 2D', '&render=cpu'], ['WebGL', '&render=webgl']];
const puppeteer = createRequire(path.join(npmDir, 'package.json'))('puppeteer-core');
const TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};

let sent = 0;
const server = http.createServer((request, response) => {
  const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
  const file = name.startsWith('/demos/') ? path.join(sourceDir, 'tests', name) : path.join(webDir, name);
  fs.readFile(file, (error, bytes) => {
    if (!error)
      sent += bytes.length;
    response.writeHead(error ? 404 : 200,
                       {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream'});
    response.end(error ? undefined : bytes);
  });
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = 'http://127.0.0.1:' + server.address().port;
const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true,
                                        args: ['--no-sandbox', '--enable-unsafe-swiftshader']});
const Sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The first frame after a click in the middle of the canvas; waitFirst: let the page load first.
async function FirstFrame(waitFirst) {
  const page = await browser.newPage();
  await page.setCacheEnabled(false);
  await page.setViewport({width: 1400, height: 900});
  sent = 0;
  await page.goto(`${base}/zaf.html`);
  if (waitFirst)
    await page.waitForFunction(() => window.zaf && (window.zaf.loaded ? window.zaf.status !==
        'loading' && !/^loading/.test(window.zaf.status) : true), {timeout: 60000, polling: 20});
  await Sleep(waitFirst ? 500 : 0);
  const box = await page.$eval('#screen, #canvas', (c) => { const r = c.getBoundingClientRect();
                                                  return {x: r.x + r.width / 2, y: r.y + r.height / 2}; });
  const clicked = Date.now();
  await page.mouse.click(box.x, box.y);
  await page.waitForFunction(() => window.zaf.frames > 0, {timeout: 60000, polling: 10});
  const took = Date.now() - clicked;
  const bytes = sent;
  await page.close();
  return {took, bytes};
}

async function Busy(label, query) {
  const page = await browser.newPage();
  await page.setViewport({width: 1400, height: 900});
  await page.goto(`${base}/zaf.html?replay=/demos/${demo}.dem${query}`);
  await page.waitForFunction(() => window.zaf.state === 'running' && window.zaf.frames > 30,
                             {timeout: 60000, polling: 50});
  const client = await page.createCDPSession();
  await client.send('Performance.enable');
  const Metrics = async () => Object.fromEntries(
      (await client.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const before = await Metrics();
  const framesBefore = await page.evaluate(() => window.zaf.frames);
  const started = Date.now();
  await Sleep(Number(seconds) * 1000);
  const after = await Metrics();
  const frames = (await page.evaluate(() => window.zaf.frames)) - framesBefore;
  const wall = (Date.now() - started) / 1000;
  const per = (name) => ((after[name] - before[name]) * 1000 / frames).toFixed(2);
  console.log(`  ${label.padEnd(26)} ${(frames / wall).toFixed(1).padStart(6)} frames/s  ` +
              `busy ${per('TaskDuration')} ms/frame (script ${per('ScriptDuration')}, ` +
              `layout+paint ${((after.LayoutDuration + after.RecalcStyleDuration -
                 before.LayoutDuration - before.RecalcStyleDuration) * 1000 / frames).toFixed(2)})`);
  await page.close();
}

console.log('the page in headless Chromium, served from this machine');
const cold = await FirstFrame(false);
const warm = await FirstFrame(true);
console.log(`  transferred before the first frame  ${(cold.bytes / 1e6).toFixed(2)} MB`);
console.log(`  first frame after the click        ${warm.took} ms on a loaded page, ` +
            `${cold.took} ms clicked as the page opens`);
console.log(`demo ${demo}, ${seconds} s a way (SwiftShader WebGL)`);
for (const [label, query] of renderers)
  await Busy(label, query);
await browser.close();
server.close();
