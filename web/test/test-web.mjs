// The site in a real browser: Debian's Chromium, headless, driven through the DevTools protocol
// (playwright-core). Serves SITE on 127.0.0.1 itself and checks: no console errors, the splash
// leads to the main menu, a one-player game starts through the real controls, a ball thrown by
// touch is scored and written to the ball log, a reload keeps the store and the ball log (a
// practice ball's too), the keyboard's Tab and Enter reach the menu's buttons, and the main menu and the lane look like
// the desktop's pictures of the same state (a tolerance for the other rasteriser).
//
//   node test-web.mjs SITE DESKTOP_MENU.png DESKTOP_LANE.png OUT_DIR
import { chromium } from 'playwright-core';
import { PNG } from 'pngjs';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { execFileSync } from 'node:child_process';

const [site, desktopMenu, desktopLane, outDir] = process.argv.slice(2);
const W = 360, H = 640;
let failures = 0, passes = 0;
const check = (ok, what) => { console.log((ok ? 'ok   ' : 'FAIL ') + what); ok ? ++passes : ++failures; };

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
const server = http.createServer((req, res) => {
  const file = path.join(path.resolve(site), decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/$/, '/index.html'));
  if (!file.startsWith(path.resolve(site)) || !fs.existsSync(file)) { res.writeHead(404); res.end(); return; }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise(r => server.listen(0, '127.0.0.1', r));
const url = `http://127.0.0.1:${server.address().port}/`;

const chromiumPath = process.env.CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium']).toString().trim();
const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--no-first-run'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const userDataDir = fs.mkdtempSync('/tmp/pv-web-');
// The page takes the browser's language; the desktop's pictures are of the game's first (zh).
const context = await chromium.launchPersistentContext(userDataDir, { executablePath: chromiumPath, headless: true,
  args, viewport: { width: W, height: H }, hasTouch: true, isMobile: true, locale: 'zh-CN' });
const page = context.pages()[0] || await context.newPage();
const errors = [];
page.on('console', m => { if (process.env.PV_WEB_LOG) console.log('[' + m.type() + '] ' + m.text()); if (m.type() === 'error') errors.push(m.text()); });
page.on('crash', () => errors.push('the page crashed'));
page.on('pageerror', e => errors.push(e.message));
const cdp = await context.newCDPSession(page);

const state = () => page.evaluate(() => window.pinvale && window.pinvale.state());
async function waitFor(what, test, seconds) {
  for (const t0 = Date.now(); Date.now() - t0 < seconds * 1000; await page.waitForTimeout(100)) {
    const s = await state();
    if (s && test(s)) return s;
  }
  throw new Error('timed out waiting for ' + what + ': ' + JSON.stringify(await state()).slice(0, 300));
}
// Canvas pixels to page pixels.
async function pagePoint(x, y) {
  return page.evaluate(([x, y]) => {
    const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
    return [r.left + x * r.width / c.width, r.top + y * r.height / c.height];
  }, [x, y]);
}
const touch = (type, pts) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: pts.map(([x, y]) => ({ x, y })) });
async function tapNode(nodePath) {
  const at = await page.evaluate(p => {
    const bytes = new TextEncoder().encode(p), at = Module._pinvale_path_buffer();
    Module.HEAPU8.set(bytes, at);
    Module.HEAPU8[at + bytes.length] = 0;
    return Module.UTF8ToString(Module._pinvale_node_centre(at));
  }, nodePath);
  if (!at) throw new Error('no visible control ' + nodePath);
  const [x, y] = await pagePoint(...at.split(' ').map(Number));
  await touch('touchStart', [[x, y]]);
  await page.waitForTimeout(80);
  await touch('touchEnd', []);
}
async function picture(name) {
  const file = path.join(outDir, name);
  await page.locator('#canvas').screenshot({ path: file });
  return file;
}
// Mean difference per channel (0-255) after scaling both to the same size, and the share of
// pixels that differ by more than 48 in some channel.
function compare(fileA, fileB) {
  const a = PNG.sync.read(fs.readFileSync(fileA)), b = PNG.sync.read(fs.readFileSync(fileB));
  let sum = 0, far = 0, n = 0;
  for (let y = 0; y < a.height; ++y)
    for (let x = 0; x < a.width; ++x) {
      const bx = Math.floor(x * b.width / a.width), by = Math.floor(y * b.height / a.height);
      let worst = 0;
      for (let c = 0; c < 3; ++c) {
        const d = Math.abs(a.data[(y * a.width + x) * 4 + c] - b.data[(by * b.width + bx) * 4 + c]);
        sum += d; worst = Math.max(worst, d);
      }
      far += worst > 48; ++n;
    }
  return { mean: sum / (3 * n), far: far / n };
}

// A tap hides the turn plate; then a swipe up from the bottom strip throws.
async function throwBall() {
  const [cx, cy] = await pagePoint(W / 2, H / 2);
  await touch('touchStart', [[cx, cy]]); await page.waitForTimeout(60); await touch('touchEnd', []);
  await page.waitForTimeout(1200);
  const [bx, by] = await pagePoint(W / 2, H * 0.94);
  await touch('touchStart', [[bx, by]]);
  for (let i = 1; i <= 6; ++i) { await page.waitForTimeout(16); await touch('touchMove', [[bx + i * 0.5, by - i * H * 0.07]]); }
  await touch('touchEnd', []);
}
// The files of the store's folder whose copy in IndexedDB (the IDBFS mount's database, one
// record per path) is not what the page's file system holds: what a closed tab would lose.
async function unsavedFiles() {
  return page.evaluate(async () => {
    const db = await new Promise((ok, fail) => {
      const r = indexedDB.open('/data');
      r.onsuccess = () => ok(r.result);
      r.onerror = () => fail(r.error);
    });
    const stored = key => new Promise((ok, fail) => {
      const r = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(key);
      r.onsuccess = () => ok(r.result);
      r.onerror = () => fail(r.error);
    });
    const unsaved = [];
    const walk = async dir => {
      for (const name of Module.FS.readdir(dir)) {
        if (name === '.' || name === '..') continue;
        const path = dir + '/' + name;
        if (Module.FS.isDir(Module.FS.stat(path).mode)) { await walk(path); continue; }
        const live = Module.FS.readFile(path), copy = await stored(path);
        const same = copy && copy.contents && copy.contents.length === live.length &&
          copy.contents.every((b, i) => b === live[i]);
        if (!same) unsaved.push(path);
      }
    };
    await walk('/data');
    db.close();
    return unsaved;
  });
}
// From the main menu, Play, then one of the mode select's buttons once its entrance has settled.
async function chooseMode(button) {
  await tapNode('Canvas/MainMenu/PlayBtn');
  await waitFor('mode select', s => s.screen === 'ModeSelect', 10);
  await page.waitForTimeout(1200);
  await tapNode('Canvas/ModeSelect/' + button);
}
async function waitForBalls(n, seconds) {
  for (const t0 = Date.now(); Date.now() - t0 < seconds * 1000; await page.waitForTimeout(100))
    if (await page.evaluate(() => window.pinvale.balls()) >= n) return;
}

try {
  fs.mkdirSync(outDir, { recursive: true });
  const t0 = Date.now();
  await page.goto(url);
  let s = await waitFor('the main menu', s => s.screen === 'MainMenu', 60);
  const toMenu = (Date.now() - t0) / 1000;
  check(true, `splash -> main menu in ${toMenu.toFixed(1)} s`);
  await page.waitForTimeout(1500); // the menu's own animation settles
  const f0 = await page.evaluate(() => window.pinvale.frames());
  await page.waitForTimeout(3000);
  const fps = ((await page.evaluate(() => window.pinvale.frames())) - f0) / 3;
  console.log(`frame rate on the main menu: ${fps.toFixed(1)} frames/s`);
  const launches = s.prefs.startupCounter;

  const menu = compare(await picture('web_main_menu.png'), desktopMenu);
  console.log(`main menu vs desktop: mean ${menu.mean.toFixed(1)}, ${(menu.far * 100).toFixed(1)}% far`);
  check(menu.mean < 12 && menu.far < 0.08, 'the main menu looks like the desktop\'s');

  await chooseMode('SingleBtn');
  await waitFor('name entry', s => s.screen === 'EnterName', 10);
  await page.waitForTimeout(1200);
  await tapNode('Canvas/EnterName/StartBtn');
  s = await waitFor('the lane or the help page', s => s.screen === 'InGame' || s.screen === 'Help', 10);
  if (s.screen === 'Help') {
    // The first game opens on the help page; a tap on it goes on to the lane.
    await page.waitForTimeout(1200);
    await tapNode('Canvas/Help/Dim');
  }
  s = await waitFor('the lane', s => s.screen === 'InGame', 10);
  check(s.sheet.players === 1 && s.sheet.mode === 'single', 'a one-player game started through the controls');
  await page.waitForTimeout(2500);
  const lane = compare(await picture('web_lane.png'), desktopLane);
  console.log(`lane vs desktop: mean ${lane.mean.toFixed(1)}, ${(lane.far * 100).toFixed(1)}% far`);
  check(lane.mean < 16 && lane.far < 0.15, 'the lane looks like the desktop\'s');

  await throwBall();
  s = await waitFor('the ball to be scored', s => s.sheet.cells[0][0] !== '', 30);
  check(/^[0-9X-]$/.test(s.sheet.cells[0][0]), `the thrown ball is scored (${s.sheet.cells[0][0]})`);
  check(s.prefs.totalThrowsVal === 1, 'the throw is counted in the store');
  const balls = await page.evaluate(() => window.pinvale.balls());
  check(balls === 1, `the ball is in the ball log (${balls} rows)`);

  await page.waitForTimeout(500); // the store's copy to IndexedDB
  let unsaved = await unsavedFiles();
  check(unsaved.length === 0, 'IndexedDB holds every file of the store\'s folder' + (unsaved.length ? ': not ' + unsaved.join(', ') : ''));
  await page.reload();
  s = await waitFor('the main menu after the reload', s => s.screen === 'MainMenu', 60);
  check(s.prefs.startupCounter === launches + 1 && s.prefs.totalThrowsVal === 1, 'a reload keeps the store');
  const ballsAfter = await page.evaluate(() => window.pinvale.balls());
  check(ballsAfter === balls, `a reload keeps the ball log (${ballsAfter} rows)`);

  // The keyboard: Tab from the focused Play button to the next one, Enter presses it, Escape
  // comes back.
  await page.waitForTimeout(1500);
  await page.keyboard.press('Tab');
  await page.waitForTimeout(100);
  await page.keyboard.press('Enter');
  s = await waitFor('the high scores from Tab and Enter', s => s.screen !== 'MainMenu', 10);
  check(s.screen === 'HighScores', `Tab and Enter reach the menu's second button (${s.screen})`);
  await page.waitForTimeout(1200);
  await page.keyboard.press('Escape');
  s = await waitFor('the main menu from Escape', s => s.screen === 'MainMenu', 10);
  check(s.screen === 'MainMenu', 'Escape goes back to the main menu');

  // A ball of practice, whose resolution writes nothing to the preferences store: the ball
  // log's own write must reach IndexedDB.
  await page.waitForTimeout(1200);
  await chooseMode('PracticeBtn');
  await waitFor('the choice of leave', s => s.screen === 'Practice', 10);
  await page.waitForTimeout(1200);
  await tapNode('Canvas/Practice/Leaves/Leave0');
  await page.waitForTimeout(300);
  await tapNode('Canvas/Practice/StartBtn');
  await waitFor('the practice lane', s => s.screen === 'InGame', 10);
  await page.waitForTimeout(2500);
  await throwBall();
  await waitForBalls(balls + 1, 30);
  const practiced = await page.evaluate(() => window.pinvale.balls());
  check(practiced === balls + 1, `the practice ball is in the ball log (${practiced} rows)`);
  await page.waitForTimeout(500);
  unsaved = await unsavedFiles();
  check(unsaved.length === 0, 'IndexedDB holds the practice ball' + (unsaved.length ? ': not ' + unsaved.join(', ') : ''));
  await page.reload();
  await waitFor('the main menu after the second reload', s => s.screen === 'MainMenu', 60);
  const practicedAfter = await page.evaluate(() => window.pinvale.balls());
  check(practicedAfter === practiced, `a reload keeps the practice ball in the ball log (${practicedAfter} rows)`);
} catch (e) {
  check(false, e.message);
}
check(errors.length === 0, 'no console errors' + (errors.length ? ': ' + errors.join(' | ') : ''));
await context.close();
server.close();
fs.rmSync(userDataDir, { recursive: true, force: true });
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
