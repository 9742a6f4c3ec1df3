// A web show written by glimmerly-tool web, played end to end in the
// system's Chromium (headless, driven by puppeteer-core) from file://, with
// every request outside the show's folder refused. The page's clock is
// driven by the test (the page's test-clock fragment), so each screenshot
// is taken at a known time of the show.
//
//   GLIMMERLY_TOOL=build/tools/glimmerly-tool node tests/web/web_show_test.mjs
//
// Exit status 0 passed, 1 failed, 77 skipped (Chromium cannot start).

import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync, copyFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';
import { pathToFileURL } from 'node:url';

const SKIP = 77;
const W = 320;
const H = 240;

let puppeteer;
let PNG;
try {
  puppeteer = (await import('puppeteer-core')).default;
  PNG = (await import('pngjs')).PNG;
} catch (error) {
  console.error(`FAIL: puppeteer-core or pngjs is not installed in tests/web (scripts/install-deps.sh installs them): ${error.message}`);
  process.exit(1);
}

const tool = process.env.GLIMMERLY_TOOL;
if (!tool || !existsSync(tool)) {
  console.error('FAIL: GLIMMERLY_TOOL does not name the built glimmerly-tool');
  process.exit(1);
}

function findChromium() {
  if (process.env.GLIMMERLY_CHROMIUM) return process.env.GLIMMERLY_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = join(dir, name);
      if (dir && existsSync(candidate)) return candidate;
    }
  }
  return null;
}

const work = mkdtempSync(join(process.env.TMPDIR || tmpdir(), 'glimmerly-web-test.'));
const shots = process.env.WEB_SCREENSHOTS || join(work, 'screenshots');
mkdirSync(shots, { recursive: true });
let browser = null;
let failed = false;
let checks = 0;

function check(condition, message) {
  checks += 1;
  if (!condition) {
    failed = true;
    console.error(`FAIL: ${message}`);
  }
  return condition;
}

// ---- fixtures: solid pictures of each kind the tool reads

// "<!--<script>" inside a script element would swallow the rest of the page.
const NAMED = `4 <!--<script>document.title='owned'<script> <img src=x onerror=alert(1)> & "q" \u00e9t\u00e9.jpg`;
const COLOURS = {
  red: [0xc0, 0x20, 0x10], green: [0x10, 0xc0, 0x20], blue: [0x20, 0x10, 0xc0],
  yellow: [0xe0, 0xd0, 0x10], white: [0xf0, 0xf0, 0xf0], black: [0, 0, 0],
};
const hex = (c) => '#' + c.map((v) => v.toString(16).padStart(2, '0')).join('');

function makePictures(dir) {
  mkdirSync(dir);
  const convert = (size, colour, file) =>
    execFileSync('/usr/bin/convert', ['-size', size, `xc:${hex(COLOURS[colour])}`, '-quality', '95', join(dir, file)]);
  convert('160x120', 'red', '1 red.jpg');         // smaller than the box: its own size, centred
  convert('640x480', 'green', '2 green.jpg');     // larger: scaled down into the box
  convert('320x240', 'blue', '3 blue.png');       // through the importer
  convert('320x240', 'yellow', NAMED);
  convert('320x240', 'white', '5 spoilt.jpg');    // spoilt after writing: fails to load
  execFileSync('/usr/bin/convert', ['-size', '320x240', `xc:${hex(COLOURS.white)}`, '-type', 'TrueColor',
    `BMP3:${join(dir, '6 white.bmp')}`]);
}

// ---- the page

function pixel(png, x, y) {
  const i = (y * png.width + x) * 4;
  return [png.data[i], png.data[i + 1], png.data[i + 2]];
}

function near(actual, colour) {
  const want = COLOURS[colour];
  return actual.every((v, k) => Math.abs(v - want[k]) <= 24);
}

async function screenshot(page, name) {
  const file = join(shots, `${name}.png`);
  await page.screenshot({ path: file });
  return PNG.sync.read(readFileSync(file));
}

// Each [x, y, colour] of the screenshot `name`.
async function expectPixels(page, name, points) {
  const png = await screenshot(page, name);
  for (const [x, y, colour] of points) {
    const actual = pixel(png, x, y);
    check(near(actual, colour), `${name}: (${x}, ${y}) is ${hex(actual)}, not ${colour}`);
  }
}

const clock = (page) => page.evaluate(() => window.glimmerlyTestClock.state());
const advance = (page, ms) => page.evaluate((n) => window.glimmerlyTestClock.advance(n), ms);

// Loading is the browser's own: wait until these pictures are in (or failed).
async function loaded(page, indexes) {
  await page.waitForFunction((wanted) => {
    const s = window.glimmerlyTestClock && window.glimmerlyTestClock.state();
    return s && wanted.every((i) => s.pictures[i] === 'ready' || s.pictures[i] === 'failed');
  }, { timeout: 10000 }, indexes);
}

// The picture moved to may still be loading: wait for it to come up (the
// clock stands still meanwhile).
async function comesUp(page, index, what) {
  try {
    await page.waitForFunction((i) => window.glimmerlyTestClock.state().shown === i, { timeout: 10000 }, index);
  } catch (error) {
    check(false, `${what}: picture ${index} never came up`);
  }
}

async function shownIs(page, index, what) {
  const s = await clock(page);
  check(s.shown === index, `${what}: picture ${s.shown} is up, not ${index}`);
  return s;
}

async function run() {
  const pictures = join(work, 'pictures');
  makePictures(pictures);
  const site = join(work, 'site');
  mkdirSync(site);
  execFileSync(tool, ['web', '--size', `${W}x${H}`, '--names', join(site, 'Trip.html'), pictures], { stdio: 'inherit' });
  // The same pictures at 0.3 seconds with a 0.2-second fade: each stays
  // 0.4 seconds (its reveal and a tick).
  execFileSync(tool, ['web', '--size', `${W}x${H}`, '--seconds', '0.3', '--fade', '0.2', join(site, 'Quick.html'),
    pictures], { stdio: 'inherit' });
  const quickUrl = pathToFileURL(join(site, 'Quick.html')).href;
  const folder = join(site, 'Trip files');
  check(existsSync(join(folder, NAMED)), 'the picture keeps its name in the folder');
  writeFileSync(join(folder, '5 spoilt.jpg'), 'not a picture any more');

  const chromium = findChromium();
  if (!chromium) {
    console.log('SKIP: no chromium on PATH (scripts/install-deps.sh installs it)');
    return SKIP;
  }
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--window-size=${W},${H}`,
    // No host name resolves: the browser itself reaches no other machine.
    '--host-resolver-rules=MAP * ~NOTFOUND'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // Chromium refuses root otherwise
  try {
    browser = await puppeteer.launch({
      executablePath: chromium, headless: true, args, userDataDir: join(work, 'profile'),
      defaultViewport: { width: W, height: H, deviceScaleFactor: 1, hasTouch: true },
    });
  } catch (error) {
    console.log(`SKIP: Chromium cannot start: ${error.message.split('\n')[0]}`);
    return SKIP;
  }
  const page = await browser.newPage();

  // Nothing but the page and its folder may be fetched.
  const siteUrl = pathToFileURL(site).href + '/';
  const pageUrl = pathToFileURL(join(site, 'Trip.html')).href;
  const refused = [];
  const asked = [];
  // The third picture arrives only when the test lets it: a slow network.
  let releaseHeld = null;
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    const url = request.url().split('#')[0];
    asked.push(url);
    if (url.endsWith('/3%20blue.jpg') && !releaseHeld) {
      releaseHeld = () => request.continue();
    } else if (url === pageUrl || url.startsWith(siteUrl + 'Trip%20files/') || url.startsWith(siteUrl + 'Quick%20files/')) {
      request.continue();
    } else {
      refused.push(url);
      request.abort('blockedbyclient');
    }
  });
  const problems = [];
  page.on('pageerror', (error) => problems.push(`script error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error' && !message.text().includes('5%20spoilt')) problems.push(message.text());
  });
  page.on('dialog', async (dialog) => { problems.push(`a dialog opened: ${dialog.message()}`); await dialog.dismiss(); });

  await page.goto(`${pageUrl}#glimmerly-test-clock`, { waitUntil: 'load' });
  await page.waitForFunction(() => window.glimmerlyTestClock && window.glimmerlyTestClock.state().shown === 0,
    { timeout: 10000 });
  await loaded(page, [1]);

  // t = 0: the first picture at its own size, centred on black, at once;
  // its name in the lower left.
  await expectPixels(page, '01-first', [[160, 120, 'red'], [80, 60, 'red'], [239, 179, 'red'],
    [79, 120, 'black'], [240, 120, 'black'], [160, 59, 'black'], [160, 180, 'black']]);
  check(await page.$eval('.slide .caption', (c) => c.textContent) === '1 red.jpg', 'the caption names the file');

  // t = 6 s: one second into the 2-second reveal of the second picture,
  // whose time began at 5 s: its top half is in, the bottom half is still
  // the first picture's screen.
  await advance(page, 6000);
  const half = await shownIs(page, 1, 'at half the fade');
  check(half.revealing, 'the reveal runs at half the fade');
  await expectPixels(page, '02-half-fade', [[160, 10, 'green'], [10, 60, 'green'], [160, 119, 'green'],
    [160, 120, 'red'], [160, 170, 'red'], [10, 130, 'black'], [160, 200, 'black']]);

  // t = 7 s: the reveal is over; the picture fills the box.
  await advance(page, 1000);
  await expectPixels(page, '03-revealed', [[5, 5, 'green'], [160, 200, 'green'], [314, 190, 'green']]);

  // Down while the next picture is still on its way: the screen stays as it
  // is, nothing of the new picture shows until it is all there.
  check(releaseHeld !== null, 'the third picture was asked for ahead of its time');
  await page.keyboard.press('ArrowDown');
  const waiting = await shownIs(page, 1, 'Down before the picture has come');
  check(waiting.pending === 2 && waiting.pictures[2] === 'loading', 'the next picture is awaited');
  await expectPixels(page, '04-awaited', [[160, 10, 'green'], [160, 120, 'green'], [160, 230, 'green']]);

  // When it is in, it is revealed from then on, with its own five seconds.
  if (releaseHeld) releaseHeld();
  await comesUp(page, 2, 'the awaited picture');
  await advance(page, 1000);
  await expectPixels(page, '05-awaited-half', [[160, 60, 'blue'], [160, 119, 'blue'], [160, 120, 'green']]);
  await advance(page, 1000);
  await expectPixels(page, '06-down', [[160, 120, 'blue'], [160, 200, 'blue']]);
  await advance(page, 2900);
  await shownIs(page, 2, 'the stepped-to picture keeps its own time');

  // Space pauses: twenty seconds later the same picture; Space again goes
  // on, and the picture whose time is long up goes at once.
  await page.keyboard.press('Space');
  check((await clock(page)).paused, 'Space pauses');
  await advance(page, 20000);
  await shownIs(page, 2, 'paused');
  await expectPixels(page, '07-paused', [[160, 120, 'blue'], [20, 200, 'blue']]);
  await loaded(page, [3]);
  await page.keyboard.press('Space');
  await shownIs(page, 3, 'Space again');
  await advance(page, 2000);

  // A name with markup in it shows as text, and nothing of it ran.
  await expectPixels(page, '08-name-as-text', [[160, 60, 'yellow'], [300, 120, 'yellow']]);
  // Too long for the window, the name is shortened in the middle.
  const caption = await page.$eval('.slide .caption', (c) => ({ text: c.textContent, children: c.children.length }));
  const [head, tail = ''] = caption.text.split('\u2026');
  check(NAMED.startsWith(head) && NAMED.endsWith(tail) && head.startsWith('4 <!--<script>') && tail.endsWith('\u00e9t\u00e9.jpg'),
    `the caption reads ${caption.text}`);
  check(caption.children === 0, 'the caption holds no elements');
  check(await page.title() === 'Trip', `the page's title is ${await page.title()}`);
  check(await page.$('img[src="x"]') === null, 'no element was made from a name');

  // Up: the previous picture.
  await page.keyboard.press('ArrowUp');
  await shownIs(page, 2, 'Up');
  await advance(page, 2000);
  await expectPixels(page, '09-up', [[160, 120, 'blue']]);

  // Left and Right slow down and speed up by two seconds; a digit sets the
  // seconds: with 9, the picture stays nine seconds.
  await page.keyboard.press('ArrowLeft');
  check((await clock(page)).seconds === 7, 'Left slows down to 7 seconds');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowRight');
  check((await clock(page)).seconds === 3, 'Right twice speeds up to 3 seconds');
  await loaded(page, [0]);
  await page.keyboard.press('Home');
  await shownIs(page, 0, 'Home');
  await loaded(page, [1]);
  await page.keyboard.press('Digit9');
  check((await clock(page)).seconds === 9, 'the digit 9 sets 9 seconds');
  await advance(page, 8900);
  await shownIs(page, 0, 'at 8.9 seconds with 9 seconds per picture');
  await advance(page, 200);
  await shownIs(page, 1, 'at 9.1 seconds with 9 seconds per picture');

  // f asks for full screen and Esc leaves it.
  await page.keyboard.press('f');
  await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 }).catch(() => {});
  check(await page.evaluate(() => document.fullscreenElement !== null), 'f goes full screen');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 5000 }).catch(() => {});
  check(await page.evaluate(() => document.fullscreenElement === null), 'Esc leaves full screen');

  // The key help opens and closes.
  await page.keyboard.press('?');
  check(await page.$eval('#help', (e) => !e.hidden), '? shows the keys');
  await screenshot(page, '10-help');
  await page.keyboard.press('Escape');
  check(await page.$eval('#help', (e) => e.hidden), 'Esc closes the keys');

  // Touch: a tap is the next picture, a swipe to the right the previous.
  await loaded(page, [2]);
  await page.touchscreen.tap(160, 120);
  await shownIs(page, 2, 'a tap');
  await loaded(page, [1]);
  const touch = await page.touchscreen.touchStart(60, 120);
  await touch.move(150, 125);
  await touch.move(260, 128);
  await touch.end();
  await shownIs(page, 1, 'a swipe to the right');

  // To the end: the spoilt picture is passed over, the last one shows, then
  // the end page after one pass.
  await page.keyboard.press('Digit5');
  await loaded(page, [2]);
  await advance(page, 5000);
  await shownIs(page, 2, 'the pass goes on');
  await loaded(page, [3]);
  await advance(page, 5000);
  await shownIs(page, 3, 'the pass goes on');
  await loaded(page, [4, 5]);
  await advance(page, 5000);
  const skipped = await shownIs(page, 5, 'the picture that fails to load is passed over');
  check(skipped.pictures[4] === 'failed', 'the spoilt picture failed to load');
  await advance(page, 2000);
  await expectPixels(page, '11-last', [[160, 120, 'white'], [300, 20, 'white']]);
  await advance(page, 3000);
  const end = await clock(page);
  check(end.ended, 'the show ends after one pass');
  check(await page.$eval('#again', (b) => b.textContent) === 'Play again', 'the end page offers "Play again"');
  await expectPixels(page, '12-end', [[10, 10, 'black'], [310, 230, 'black']]);

  // Play again: the first picture at once.
  await page.click('#again');
  await comesUp(page, 0, 'Play again');
  check(!(await clock(page)).ended, 'Play again leaves the end page');
  await expectPixels(page, '13-again', [[160, 120, 'red'], [40, 120, 'black']]);

  // On the page's own clock, a quick show plays through to its end page.
  const quick = await browser.newPage();
  await quick.setRequestInterception(true);
  quick.on('request', (request) => {
    const url = request.url();
    asked.push(url);
    if (url === quickUrl || url.startsWith(siteUrl + 'Quick%20files/')) request.continue();
    else { refused.push(url); request.abort('blockedbyclient'); }
  });
  quick.on('pageerror', (error) => problems.push(`script error: ${error.message}`));
  const started = Date.now();
  await quick.goto(quickUrl, { waitUntil: 'load' });
  try {
    await quick.waitForFunction(() => !document.getElementById('end').hidden, { timeout: 20000 });
    const took = Date.now() - started;
    check(took >= 6 * 400 - 100, `the quick show ended after ${took} ms, before its pictures' time`);
  } catch (error) {
    check(false, 'the quick show never reached its end page');
  }
  await quick.close();

  for (const problem of problems) check(false, problem);
  check(refused.length === 0, `requests outside the show's folder: ${refused.join(', ')}`);
  check(asked.length >= 7, `the requests were seen (${asked.length})`);
  check(asked.every((url) => url.startsWith('file:')), 'every request is for a file');
  return 0;
}

let status = 1;
try {
  status = await run();
} catch (error) {
  console.error(`FAIL: ${error.stack || error}`);
  failed = true;
} finally {
  if (browser) await browser.close().catch(() => {});
  rmSync(work, { recursive: true, force: true, maxRetries: 3 });
}
if (status === SKIP) process.exit(SKIP);
if (failed) {
  console.error(`web show: failed (${checks} checks); screenshots in ${shots}`);
  process.exit(1);
}
console.log(`web show: ${checks} checks passed; screenshots in ${shots}`);
process.exit(0);
