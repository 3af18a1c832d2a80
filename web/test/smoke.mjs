// Loads the site in headless Chromium, prints the console and takes a screenshot.
import { chromium } from 'playwright-core';
const url = process.argv[2], out = process.argv[3];
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking', '--disable-component-update', '--no-first-run'] });
const page = await browser.newPage({ viewport: { width: 360, height: 640 } });
page.on('console', m => console.log('[console.' + m.type() + '] ' + m.text()));
page.on('pageerror', e => console.log('[pageerror] ' + e.message));
const t0 = Date.now();
await page.goto(url);
for (let i = 0; i < 40; ++i) {
  await page.waitForTimeout(500);
  const s = await page.evaluate(() => window.pinvale && window.pinvale.state());
  if (s && s.screen) { console.log('state after', Date.now() - t0, 'ms:', JSON.stringify(s).slice(0, 200)); break; }
}
const f0 = await page.evaluate(() => window.pinvale.frames());
await page.waitForTimeout(2000);
const f1 = await page.evaluate(() => window.pinvale.frames());
console.log('fps', (f1 - f0) / 2);
await page.screenshot({ path: out });
await browser.close();
