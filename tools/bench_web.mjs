// bench_web.mjs -- where a browser frame's time goes: a shown replay in headless Chromium through
// WebGL and through the canvas's 2D context (putImageData), frames a second and the page's busy
// time a frame, side by side in one run. Nothing is asserted.
//
// node tools/bench_web.mjs WEB_BUILD_DIR SOURCE_DIR NPM_DIR [DEMO] [SECONDS]
import {createRequire} from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const [webDir, sourceDir, npmDir, demo = 'heavy', seconds = '12'] = process.argv.slice(2);
const puppeteer = createRequire(path.join(npmDir, 'package.json'))('puppeteer-core');
const TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};

const server = http.createServer((request, response) => {
  const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
  const file = name.startsWith('/demos/') ? path.join(sourceDir, 'tests', name) : path.join(webDir, name);
  fs.readFile(file, (error, bytes) => {
    response.writeHead(error ? 404 : 200,
                       {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream'});
    response.end(error ? undefined : bytes);
  });
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = 'http://127.0.0.1:' + server.address().port;
const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true,
                                        args: ['--no-sandbox', '--enable-unsafe-swiftshader']});

async function Measure(label, query) {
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
  await new Promise((resolve) => setTimeout(resolve, Number(seconds) * 1000));
  const after = await Metrics();
  const frames = (await page.evaluate(() => window.zaf.frames)) - framesBefore;
  const wall = (Date.now() - started) / 1000;
  const per = (name) => ((after[name] - before[name]) * 1000 / frames).toFixed(2);
  console.log(`${label.padEnd(28)} ${(frames / wall).toFixed(1).padStart(6)} frames/s  ` +
              `busy ${per('TaskDuration')} ms/frame (script ${per('ScriptDuration')}, ` +
              `layout+paint ${((after.LayoutDuration + after.RecalcStyleDuration -
                 before.LayoutDuration - before.RecalcStyleDuration) * 1000 / frames).toFixed(2)})`);
  await page.close();
}

console.log(`demo ${demo}, ${seconds} s a way, headless Chromium (SwiftShader WebGL)`);
await Measure('WebGL renderer', '&render=webgl');
await Measure('2D canvas (putImageData)', '');
await browser.close();
server.close();
