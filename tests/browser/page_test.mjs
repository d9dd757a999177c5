// The page in headless Chromium, beside the desktop build's headless host:
// one script of a first visit (the set-up dialogue, the menu's title, the
// contents, the next page, an article and back), played once by the headless
// host on the desktop build, which writes its snapshots, and once in the
// page, whose canvas must show each snapshot's pixels exactly. Chromium is
// driven through the DevTools protocol on a pipe (--remote-debugging-pipe),
// the page served by python3 -m http.server. A second visit asks the dialogue
// again (?s), chooses music, waits until the player's music plays, and prints
// an article twice: each print must open the browser's print on pages whose
// text is the desktop's print of the same article, line for line, and be
// offered as a download named by the time; Ctrl+P stays the browser's; the
// menu's end fades the music out as the desktop does.
//
//     node tests/browser/page_test.mjs MAGAZINE_DIR PAGE_DIR
//
// Ends with status 0 when every step matched, 1 with a message otherwise.
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";

const [magazineDir, pageDir] = process.argv.slice(2);
if (!magazineDir || !pageDir) {
  console.error("usage: node page_test.mjs MAGAZINE_DIR PAGE_DIR");
  process.exit(2);
}
const STEP_TIMEOUT_MS = 30000;

// The cases this test passes, by the names docs/behaviour.md gives them
// (page:Name); the test fails unless each one was passed.
const CASES = {
  OneProcessVisitShowsEachSnapshotOfTheDesktop:
    "the first visit, every program of it started in the page's one process, shows each snapshot of the desktop run",
  MusicPlaysWithTheDevicesStereoSeparation:
    "the second visit's Soundblaster music plays, at the Soundblaster's stereo separation",
  PrintOpensTheBrowsersPrintWithTheDesktopsLines:
    "a print from the reader opens the browser's print on fanfold pages holding the desktop print's lines as text",
  PrintIsOfferedAsADownloadNamedByTheTime:
    "each print is offered as a text file to download, named by the date and time, never the same name twice",
  CtrlPIsLeftToTheBrowser: "Ctrl+P reaches the browser as it is, and not the reader",
  FirstPictureComesWithinItsByteBudget: "the page fetches at most 800000 bytes before its first picture, and its title, loading screen and icon are the issue's",
  PictureFillsTheHeightAtFourToThree: "at 1280 x 800 the picture is 800 CSS px high and 4:3",
  ReleaseOutsideTheCanvasEndsTheClick: "a button let go outside the canvas is let go in the PC: the reader takes Escape",
  HeldKeysAreLetGoOnBlur: "a key held when the page loses focus is let go in the PC: the menu turns the page it turns at the key's release",
  BrowserKeysStayTheBrowsers: "Ctrl+F, Ctrl+= and Tab are not cancelled, the programs' keys are",
  FailedFileGivesAMessageAndARetry: "a vemi.data that fails to load is named on the loading screen, and its retry loads the page",
  PageLinesReachTheAccessibilityTree: "after a page turn in the reader the accessibility tree holds the new page's lines as text",
  ExportBesideThePageIsLinkedAndAccessible: "the issue's web pages beside the page are linked from it; Tab shows a focus mark inside the row, headings read no frame characters, nothing is cut at 320 px, and the chosen scheme goes on to the next article",
  MusicEndsWithTheDesktopsFade: "when the menu ends, the music's gain ramps from where it stands to silence over the desktop's fade, and the player stops only after it",
  AxeFindsNothingOnTheExport: "axe-core finds nothing on the contents page and on every article page, in the scheme it loads with and in the high-contrast scheme: no violation, and no contrast it cannot judge but on decoration hidden from the accessibility tree",
  AxeFindsNothingOnThePage: "axe-core finds nothing on the page while the menu shows its contents",
  TapsAloneReachAnArticleAndBack: "on a 375 x 667 touch screen with empty storage, taps alone answer the set-up, go through the intro, open an article and come back",
};
const passedCases = new Set();
function passed(name) {
  if (!(name in CASES)) fail("no case named " + name);
  passedCases.add(name);
  console.log("ok " + name + ": " + CASES[name]);
}
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "vemi-page-test-"));
const children = [];

let pageSaid = [];
function fail(message) {
  if (pageSaid.length) console.error("the page said:\n  " + pageSaid.slice(-20).join("\n  "));
  console.error("FAIL: " + message);
  for (const child of children) child.kill("SIGKILL");
  process.exit(1);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function until(what, test, timeoutMs = STEP_TIMEOUT_MS) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const result = await test();
    if (result) return result;
    if (Date.now() > end) fail("timed out waiting for " + what);
    await sleep(150);
  }
}

// --- 8-bit indexed PNG, as the headless host writes its snapshots ----------

function decodeIndexedPng(file) {
  const data = fs.readFileSync(file);
  let at = 8, width = 0, height = 0, palette = null;
  const idat = [];
  while (at < data.length) {
    const length = data.readUInt32BE(at);
    const type = data.toString("latin1", at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 3 || body[12] !== 0) fail(file + " is not an 8-bit indexed PNG");
    } else if (type === "PLTE") {
      palette = body;
    } else if (type === "IDAT") {
      idat.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const indices = new Uint8Array(width * height);
  let previous = new Uint8Array(width);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (width + 1)];
    const line = raw.subarray(y * (width + 1) + 1, (y + 1) * (width + 1));
    const row = new Uint8Array(width);
    for (let x = 0; x < width; ++x) {
      const a = x > 0 ? row[x - 1] : 0, b = previous[x], c = x > 0 ? previous[x - 1] : 0;
      let predictor = 0;
      if (filter === 1) predictor = a;
      else if (filter === 2) predictor = b;
      else if (filter === 3) predictor = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[x] = (line[x] + predictor) & 0xff;
    }
    indices.set(row, y * width);
    previous = row;
  }
  return { width, height, indices, palette };
}

// --- the desktop build under the headless host ------------------------------

// The steps: what the page does, and the snapshot the host takes after the
// same input. Key codes are scan codes; the mouse is in the driver's
// coordinates (the contents page's list starts at driver line 271, 16 lines
// a row, and the picture at driver line 191). The article is the second
// page's row 1: its row 0 holds its section's heading.
const DISPLAY_START_Y = 191;
const ARTICLE_ROW_Y = 271 + 16 + 4;
const steps = [
  { snap: "01-dialogue.png", page: [] },
  { snap: "02-title.png", page: [{ key: "Space" }], script: "wait-mode 0x101 20000" },
  { snap: "03-contents.png", page: [{ key: "Space" }], script: "key space" },
  { snap: "04-next-page.png", page: [{ key: "PageDown" }], script: "key page-down" },
  {
    snap: "05-article.png",
    page: [{ mouse: [300, ARTICLE_ROW_Y - DISPLAY_START_Y] }, { click: true }],
    script: "mouse 300 " + ARTICLE_ROW_Y + "\nclick left",
  },
  { snap: "06-back.png", page: [{ key: "Escape" }], script: "key escape" },
];

async function recordSnapshots() {
  const run = path.join(scratch, "desktop");
  fs.cpSync(magazineDir, run, { recursive: true });
  fs.rmSync(path.join(run, "vemi8.cfg"), { force: true });
  let script = "# the closing note of the dialogue, start.exe waiting for its key\n" +
    "wait-stable 1000 20000\nsnap 01-dialogue.png\n";
  for (const step of steps.slice(1))
    script += step.script + "\nwait-stable 700 20000\nsnap " + step.snap + "\n";
  script += "quit\n";
  fs.writeFileSync(path.join(run, "script.txt"), script);
  const child = spawn("./start.exe", [], {
    cwd: run,
    env: { ...process.env, VEMI_HOST: "headless", VEMI_SCRIPT: "script.txt" },
    stdio: ["pipe", "ignore", "inherit"],
  });
  children.push(child);
  const ended = new Promise((resolve) => child.on("exit", (code) => resolve(code)));
  // No sound, no intro; the closing note's key once its screen is taken.
  child.stdin.write("5n");
  await until("the desktop's dialogue snapshot", () => fs.existsSync(path.join(run, "01-dialogue.png")));
  await sleep(200);  // the PNG written whole
  child.stdin.end(" ");
  const code = await ended;
  if (code !== 0) fail("the desktop run ended with status " + code);
  for (const step of steps)
    if (!fs.existsSync(path.join(run, step.snap))) fail("the desktop run took no " + step.snap);
  return { dir: run, settings: fs.readFileSync(path.join(run, "vemi8.cfg")) };
}

// The desktop's print of the article the second visit prints (the first of
// the contents' first page), through its text printer: pages parted by form
// feeds, each line without its trailing blanks.
async function recordDesktopPrint(settings) {
  const run = path.join(scratch, "desktop-print");
  fs.cpSync(magazineDir, run, { recursive: true });
  fs.writeFileSync(path.join(run, "vemi8.cfg"), settings);
  const prints = path.join(scratch, "desktop-prints");
  const script = "wait-mode 0x101 20000\nwait-stable 700 20000\nkey space\nwait-stable 700 20000\n" +
    "mouse 300 " + (ARTICLE_ROW_Y + 16) + "\nclick left\nwait-stable 700 20000\n" +
    "mouse 230 443\nclick left\nwait-stable 700 20000\nquit\n";
  fs.writeFileSync(path.join(run, "script.txt"), script);
  const env = { ...process.env, VEMI_HOST: "headless", VEMI_SCRIPT: "script.txt", VEMI_PRINTER: "text:" + prints };
  delete env.VEMI_PAPER;
  const child = spawn("./start.exe", [], { cwd: run, env, stdio: ["ignore", "ignore", "inherit"] });
  children.push(child);
  const code = await new Promise((resolve) => child.on("exit", (status) => resolve(status)));
  if (code !== 0) fail("the desktop's print run ended with status " + code);
  const files = fs.existsSync(prints) ? fs.readdirSync(prints).filter((n) => n.endsWith(".txt")) : [];
  if (files.length !== 1) fail("the desktop's print run printed " + files.length + " text files, not 1");
  return fs.readFileSync(path.join(prints, files[0]), "utf8");
}

function textPages(text) {
  return text.replace(/\n$/, "").split("\f").map((page) =>
    page.split("\n").map((line) => line.replace(/\s+$/, "")).filter((line) => line !== ""));
}

// --- axe-core, the accessibility checker ------------------------------------

// axe-core from hosts/web's npm packages (a test's, never served), run in the
// page as it stands. What it finds: every violation, and every contrast it
// could not judge on an element that a screen reader does not skip (the
// frame characters are hidden from it on purpose). Text in the reader's
// colour 0 is the background's own colour in every scheme, as in the reader,
// where an article may hide a line on purpose; only its contrast is let be.
const AXE_SOURCE = (() => {
  const file = new URL("../../hosts/web/node_modules/axe-core/axe.min.js", import.meta.url);
  return fs.existsSync(file) ? fs.readFileSync(file, "utf8") : null;
})();
const AXE_RUN = "(async () => { const r = await axe.run(document, { resultTypes: ['violations', 'incomplete'] });" +
  " const at = (n) => document.querySelector(n.target[0]);" +
  " const unsure = r.incomplete.filter((v) => v.id === 'color-contrast').map((v) => ({ ...v," +
  "   nodes: v.nodes.filter((n) => !at(n).closest('[aria-hidden=true], .r0')) }));" +
  " const found = r.violations.map((v) => v.id !== 'color-contrast' ? v : { ...v, nodes: v.nodes.filter((n) => !at(n).closest('.r0')) });" +
  " return found.concat(unsure).filter((v) => v.nodes.length).map((v) => v.id + ' (' + v.nodes.length + '): ' +" +
  "   v.nodes.slice(0, 3).map((n) => n.html.slice(0, 120) + ' ' + (n.failureSummary || '').replace(/\\s+/g, ' ')).join(' | ')); })()";

// --- the page ---------------------------------------------------------------

async function serve(dir) {
  const server = spawn("python3", ["-m", "http.server", "0", "--bind", "127.0.0.1"], {
    cwd: dir, stdio: ["ignore", "pipe", "pipe"],
  });
  children.push(server);
  let said = "";
  const collect = (chunk) => { said += chunk; };
  server.stdout.on("data", collect);
  server.stderr.on("data", collect);
  const port = await until("the web server", () => {
    const m = said.match(/port (\d+)/);
    return m ? m[1] : null;
  }, 10000);
  return port;
}

class DevTools {
  constructor(child) {
    this.next = 1;
    this.waiting = new Map();
    this.buffer = "";
    this.said = [];
    this.listeners = [];
    this.out = child.stdio[3];
    child.stdio[4].on("data", (chunk) => {
      this.buffer += chunk.toString("utf8");
      let end;
      while ((end = this.buffer.indexOf("\0")) >= 0) {
        const message = JSON.parse(this.buffer.slice(0, end));
        this.buffer = this.buffer.slice(end + 1);
        if (message.method === "Runtime.consoleAPICalled" || message.method === "Runtime.exceptionThrown")
          this.said.push(message.params.exceptionDetails ? String(message.params.exceptionDetails.exception && message.params.exceptionDetails.exception.description).slice(0, 1500) : JSON.stringify(message.params.args).slice(0, 300));
        for (const listen of this.listeners) if (message.method) listen(message);
        const pending = this.waiting.get(message.id);
        if (pending) {
          this.waiting.delete(message.id);
          if (message.error) pending.reject(new Error(JSON.stringify(message.error)));
          else pending.resolve(message.result);
        }
      }
    });
  }
  send(method, params = {}, sessionId = undefined) {
    const id = this.next++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    this.out.write(JSON.stringify(message) + "\0");
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject }));
  }
}

const KEYS = {
  Space: { key: " ", text: " ", vk: 32 },
  PageDown: { key: "PageDown", vk: 34 },
  PageUp: { key: "PageUp", vk: 33 },
  Escape: { key: "Escape", vk: 27 },
  Digit1: { key: "1", text: "1", vk: 49 },
  Digit5: { key: "5", text: "5", vk: 53 },
  KeyP: { key: "p", vk: 80 },
  KeyN: { key: "n", text: "n", vk: 78 },
};

async function main() {
  const desktop = await recordSnapshots();
  const desktopPrint = await recordDesktopPrint(desktop.settings);
  const port = await serve(pageDir);

  const browser = spawn("chromium", [
    "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-extensions",
    "--remote-debugging-pipe", "--autoplay-policy=no-user-gesture-required", "--user-data-dir=" + path.join(scratch, "profile"),
    "--window-size=1280,1024", "about:blank",
  ], { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"] });
  children.push(browser);
  const cdp = new DevTools(browser);
  const { targetInfos } = await cdp.send("Target.getTargets");
  const page = targetInfos.find((t) => t.type === "page");
  if (!page) fail("Chromium has no page");
  const { sessionId } = await cdp.send("Target.attachToTarget", { targetId: page.targetId, flatten: true });
  const call = (method, params) => cdp.send(method, params, sessionId);
  const evaluate = async (expression) => {
    const { result, exceptionDetails } = await call("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
    if (exceptionDetails) fail("in the page: " + JSON.stringify(exceptionDetails));
    return result.value;
  };
  pageSaid = cdp.said;
  await call("Runtime.enable");
  await call("Page.enable");
  await call("Performance.enable");

  await call("Network.enable");
  await call("Emulation.setDeviceMetricsOverride", { width: 1280, height: 800, deviceScaleFactor: 1, mobile: false });
  // Every body byte the page receives, as the server sent it (it does not compress).
  let received = 0;
  cdp.listeners.push((message) => {
    if (message.method === "Network.dataReceived") received += message.params.dataLength;
  });
  const loaded = Date.now();
  await call("Page.navigate", { url: "http://127.0.0.1:" + port + "/index.html" });
  await until("the first picture", () => evaluate("!!(window.Module && Module.vemiFrames > 0)"));
  const before = received;
  console.log("first picture " + (Date.now() - loaded) + " ms after loading began, " + before + " bytes fetched");
  if (before > 800000) fail(before + " bytes fetched before the first picture");
  const named = await evaluate("({title: document.title, loading: document.querySelector('#loading h1').textContent," +
    " icon: document.querySelector('link[rel=icon]').href})");
  if (!named.title || named.title !== named.loading) fail("the page's title and loading screen say " + JSON.stringify(named));
  if (!(await evaluate("fetch(" + JSON.stringify(named.icon) + ").then((r) => r.ok && r.headers.get('content-type') === 'image/png')")))
    fail("the page's icon " + named.icon + " is not there");
  passed("FirstPictureComesWithinItsByteBudget");
  const box = await evaluate(
    "(() => { const r = document.getElementById('screen').getBoundingClientRect(); return {w: r.width, h: r.height}; })()");
  if (Math.abs(box.h - 800) > 1 || Math.abs(box.w / box.h - 4 / 3) > 0.01)
    fail("at 1280 x 800 the picture is " + box.w + " x " + box.h);
  passed("PictureFillsTheHeightAtFourToThree");

  const key = async (code) => {
    const k = KEYS[code];
    const common = { code, key: k.key, windowsVirtualKeyCode: k.vk, nativeVirtualKeyCode: k.vk };
    await call("Input.dispatchKeyEvent", { type: k.text ? "keyDown" : "rawKeyDown", text: k.text, ...common });
    await sleep(50);
    await call("Input.dispatchKeyEvent", { type: "keyUp", ...common });
  };
  const canvasBox = () => evaluate(
    "(() => { const r = document.getElementById('screen').getBoundingClientRect();" +
    " return {x: r.left, y: r.top, w: r.width, h: r.height}; })()");
  let pointer = { x: 0, y: 0 };
  const mouseTo = async (px, py, width, height) => {
    const box = await canvasBox();
    pointer = { x: box.x + (px + 0.5) * box.w / width, y: box.y + (py + 0.5) * box.h / height };
    await call("Input.dispatchMouseEvent", { type: "mouseMoved", ...pointer });
  };
  const click = async () => {
    await call("Input.dispatchMouseEvent", { type: "mousePressed", button: "left", clickCount: 1, ...pointer });
    await sleep(120);
    await call("Input.dispatchMouseEvent", { type: "mouseReleased", button: "left", clickCount: 1, ...pointer });
  };
  const canvas = async () => {
    const value = await evaluate(
      // The canvas holds the picture at a whole multiple k: the centre of
      // each k x k block is the picture's pixel.
      "(() => { const c = document.getElementById('screen'), p = Module.vemiPicture;" +
      " if (!p.width) return {w: 0, h: 0, b: ''};" +
      " const k = c.width / p.width, w = p.width, h = p.height;" +
      " const all = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;" +
      " const d = new Uint8Array(w * h * 4), half = Math.floor(k / 2);" +
      " for (let y = 0; y < h; ++y) for (let x = 0; x < w; ++x) {" +
      "   const from = ((y * k + half) * c.width + x * k + half) * 4;" +
      "   for (let i = 0; i < 4; ++i) d[(y * w + x) * 4 + i] = all[from + i]; }" +
      " let s = '';" +
      " for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));" +
      " return {w: w, h: h, b: btoa(s)}; })()");
    return { width: value.w, height: value.h, rgba: Buffer.from(value.b, "base64") };
  };
  const differing = (shot, expected) => {
    if (shot.width !== expected.width || shot.height !== expected.height) return -1;
    let count = 0;
    for (let i = 0; i < expected.indices.length; ++i) {
      const p = expected.indices[i] * 3;
      if (shot.rgba[i * 4] !== expected.palette[p] || shot.rgba[i * 4 + 1] !== expected.palette[p + 1] ||
          shot.rgba[i * 4 + 2] !== expected.palette[p + 2]) ++count;
    }
    return count;
  };

  // The dialogue: its first question, then the answers start.exe gets on
  // the desktop through its standard input.
  await until("the dialogue", async () => (await canvas()).height === 400);
  await key("Digit5");
  await key("KeyN");
  for (const step of steps) {
    const expected = decodeIndexedPng(path.join(desktop.dir, step.snap));
    for (const action of step.page) {
      if (action.key) await key(action.key);
      if (action.mouse) await mouseTo(action.mouse[0], action.mouse[1], expected.width, expected.height);
      if (action.click) await click();
    }
    let last = null;
    const end = Date.now() + STEP_TIMEOUT_MS;
    for (;;) {
      const shot = await canvas();
      last = differing(shot, expected);
      if (last === 0) break;
      if (Date.now() > end) {
        fs.writeFileSync(path.join(scratch, "page-" + step.snap + ".rgba"), shot.rgba);
        fail("the page never showed " + step.snap + ": " +
             (last < 0 ? shot.width + " x " + shot.height + " instead of " + expected.width + " x " +
              expected.height : last + " pixels differ") + " (kept in " + scratch + ")");
      }
      await sleep(150);
    }
    console.log("the page shows " + step.snap + " pixel for pixel");
    if (step.snap === "02-title.png") {
      const kept = await evaluate("localStorage.getItem('vemi8.cfg')");
      if (kept === null || !Buffer.from(kept, "base64").equals(desktop.settings))
        fail("the browser keeps vemi8.cfg as " + JSON.stringify(kept) + ", the desktop wrote " +
             JSON.stringify(desktop.settings.toString("latin1")));
      console.log("vemi8.cfg is kept in the browser's storage");
    }
  }

  passed("OneProcessVisitShowsEachSnapshotOfTheDesktop");

  if (!AXE_SOURCE) fail("axe-core is not installed: npm ci --prefix hosts/web");
  await evaluate(AXE_SOURCE + "; true");
  const pageFinds = await evaluate(AXE_RUN);
  if (pageFinds.length) fail("axe-core finds on the page:\n  " + pageFinds.join("\n  "));
  passed("AxeFindsNothingOnThePage");

  // A press on an article, let go below the canvas: the reader must see the
  // release, or it waits for it and takes no key.
  const back = decodeIndexedPng(path.join(desktop.dir, "06-back.png"));
  await call("Input.dispatchMouseEvent", { type: "mousePressed", button: "left", buttons: 1, clickCount: 1, ...pointer });
  await until("the reader", async () => differing(await canvas(), back) > 20000);
  let shown = null;
  await until("the reader faded in", async () => {
    const now = (await canvas()).rgba;
    const still = shown !== null && now.equals(shown);
    shown = now;
    return still;
  });
  const outside = { x: (await canvasBox()).x - 30, y: pointer.y };  // beside the picture
  await call("Input.dispatchMouseEvent", { type: "mouseMoved", buttons: 1, ...outside });
  await call("Input.dispatchMouseEvent", { type: "mouseReleased", button: "left", buttons: 0, clickCount: 1, ...outside });
  // Escape, again until the reader is gone: a reader that missed the release
  // waits for it for ever and never takes the key.
  let closed = false;
  for (let attempt = 0; attempt < 6 && !closed; ++attempt) {
    await key("Escape");
    const end = Date.now() + 5000;
    while (!(closed = differing(await canvas(), back) < 5000) && Date.now() < end) await sleep(150);
  }
  if (!closed) fail("the reader took no Escape after a release outside the canvas: " + differing(await canvas(), back) + " " + JSON.stringify(await evaluate("document.getElementById('said').textContent.slice(0, 300)")));
  passed("ReleaseOutsideTheCanvasEndsTheClick");

  // The browser's own keys: whether the page cancelled them is seen by a
  // listener that runs after the page's.
  await evaluate("window.cancelled = {}; window.addEventListener('keydown', (e) => {" +
                 " window.cancelled[(e.ctrlKey ? 'Ctrl+' : '') + e.code] = e.defaultPrevented; })");
  const chord = async (code, keyName, vk, modifiers) => {
    const common = { code, key: keyName, windowsVirtualKeyCode: vk, nativeVirtualKeyCode: vk, modifiers };
    await call("Input.dispatchKeyEvent", { type: "rawKeyDown", ...common });
    await call("Input.dispatchKeyEvent", { type: "keyUp", ...common });
  };
  const CTRL = 2;
  await chord("KeyF", "f", 70, CTRL);
  await chord("Equal", "=", 187, CTRL);
  await chord("Digit0", "0", 48, CTRL);
  await chord("Tab", "Tab", 9, 0);
  await chord("PageDown", "PageDown", 34, 0);
  await chord("PageUp", "PageUp", 33, 0);
  const cancelled = await evaluate("window.cancelled");
  const expectedCancels = { "Ctrl+KeyF": false, "Ctrl+Equal": false, "Ctrl+Digit0": false, Tab: false, PageDown: true, PageUp: true };
  for (const [name, want] of Object.entries(expectedCancels))
    if (cancelled[name] !== want) fail(name + (want ? " was not cancelled" : " was cancelled") + ": " + JSON.stringify(cancelled));
  passed("BrowserKeysStayTheBrowsers");

  // A page key held, then the page loses focus: the menu turns the page
  // when the key is let go, and only the blur can let it go.
  const firstContents = decodeIndexedPng(path.join(desktop.dir, "03-contents.png"));
  // What the menu shows once it has done with the keys before.
  const settled = async (what) => {
    let last = null;
    return until(what, async () => {
      const now = await canvas();
      const still = last !== null && now.rgba.equals(last.rgba);
      last = now;
      return still ? now : null;
    });
  };
  const beforeHeld = await settled("the menu at rest");
  const onFirstPage = differing(beforeHeld, firstContents) < 5000;
  const pageKey = onFirstPage ? { code: "PageDown", key: "PageDown", windowsVirtualKeyCode: 34, nativeVirtualKeyCode: 34 }
                              : { code: "PageUp", key: "PageUp", windowsVirtualKeyCode: 33, nativeVirtualKeyCode: 33 };
  await call("Input.dispatchKeyEvent", { type: "rawKeyDown", ...pageKey });
  const held = (await settled("the menu with " + pageKey.code + " held")).rgba;
  if (!held.equals(beforeHeld.rgba)) fail("the menu acted on " + pageKey.code + " before its release");
  await evaluate("window.dispatchEvent(new Event('blur'))");
  await until("the other page after the blur", async () => (differing(await canvas(), firstContents) < 5000) !== onFirstPage);
  await call("Input.dispatchKeyEvent", { type: "keyUp", ...pageKey });
  passed("HeldKeysAreLetGoOnBlur");

  // What an idle page costs: the main thread's busy time over two seconds.
  const busy = async () => (await call("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
  const idleFrom = await busy(), napsFrom = await evaluate("Module.vemiNaps");
  await sleep(30000);
  console.log("idle menu: main thread busy " + (((await busy()) - idleFrom) / 30 * 100).toFixed(2) + " % of 30 s, " +
              ((await evaluate("Module.vemiNaps")) - napsFrom) + " naps");

  // What the page's music does with its gain and its player: the gain nodes
  // Web Audio makes, the changes scheduled on them and the player's "stop",
  // each with the time of its context and the page's clock.
  await call("Page.addScriptToEvaluateOnNewDocument", { source: `
    window.vemiGains = []; window.vemiAudioLog = [];
    const createGain = BaseAudioContext.prototype.createGain;
    BaseAudioContext.prototype.createGain = function () { const g = createGain.apply(this, arguments); vemiGains.push(g); return g; };
    for (const name of ["setValueAtTime", "linearRampToValueAtTime", "exponentialRampToValueAtTime", "setTargetAtTime", "setValueCurveAtTime"]) {
      const schedule = AudioParam.prototype[name];
      AudioParam.prototype[name] = function (...args) {
        const node = vemiGains.find((g) => g.gain === this);
        if (node) vemiAudioLog.push({ name, args, at: node.context.currentTime, clock: performance.now(), value: this.value });
        return schedule.apply(this, args);
      };
    }
    const post = MessagePort.prototype.postMessage;
    MessagePort.prototype.postMessage = function (message, ...rest) {
      if (message && message.cmd === "stop") vemiAudioLog.push({ name: "stop", clock: performance.now() });
      return post.call(this, message, ...rest);
    };` });

  // A second visit through "Einstellungen" (/s): the dialogue again, now
  // with the Soundblaster and the first piece; the player's music must be
  // playing in the page.
  await evaluate("document.getElementById('settings').click()");
  await until("the address with ?s", () => evaluate("location.search === '?s'"));
  await until("the dialogue of the second visit", () =>
    evaluate("!!(window.Module && Module.vemiFrames > 0 && Module.vemiPicture.height === 400)"));
  for (const code of ["Digit1", "Digit1", "KeyN", "Space"]) await key(code);
  await until("the music", () => evaluate("!!(window.Module && Module.vemiMusicPlaying)"));
  console.log("the player's music plays in the page");
  const separation = await evaluate("Module.vemiMusicSeparation");
  if (separation !== 50) fail("the music plays at a stereo separation of " + separation + " %, not 50 %");
  passed("MusicPlaysWithTheDevicesStereoSeparation");

  // A print from the reader leaves the page as a download: the same title and
  // contents as in the first visit, the first article (row 1, under the
  // first heading), the reader's "Drucken" button.
  const matches = async (snap) => differing(await canvas(), decodeIndexedPng(path.join(desktop.dir, snap))) === 0;
  await until("the title with music", () => matches("02-title.png"));
  await key("Space");
  await until("the contents with music", () => matches("03-contents.png"));
  const contents = decodeIndexedPng(path.join(desktop.dir, "03-contents.png"));
  // The first page's row 2: an article of more than one page.
  await mouseTo(300, ARTICLE_ROW_Y + 16 - DISPLAY_START_Y, 640, 480);
  await until("the pointer on the first article", async () => differing(await canvas(), contents) > 0);
  await click();
  // The reader's screen: its button bar alone covers some 30000 pixels.
  await until("the first article", async () => differing(await canvas(), contents) > 20000);
  // The page's lines for screen readers: after a page turn, the
  // accessibility tree holds the lines of the new page, each of them a line
  // of the issue's text (compared without mark-up and without the
  // characters outside ASCII, which the file holds in code page 437).
  const axLines = async () => {
    await call("Accessibility.enable");
    const { nodes } = await call("Accessibility.getFullAXTree");
    const live = nodes.find((n) => (n.properties || []).some((p) => p.name === "live" && p.value.value === "polite"));
    if (!live) fail("the accessibility tree has no live region");
    return nodes.filter((n) => (live.childIds || []).includes(n.nodeId) && n.name)
      .flatMap((n) => String(n.name.value).split("\n"));
  };
  // ANLEITNG's first page holds 18 lines of text among its 25.
  await until("the reader's first page for screen readers", async () => (await axLines()).length >= 15);
  const firstPage = (await axLines()).join("\n");
  await key("PageDown");
  await until("the next page for screen readers", async () => (await axLines()).join("\n") !== firstPage);
  const ascii = (text) => text.replace(/[^\x0a\x20-\x7e]/g, "");
  const issueText = ascii(fs.readFileSync(path.join(magazineDir, "vemi8txt.dat"), "latin1").replace(/\^[0-9]|\xF8[0-9]/g, ""));
  const plain = (await axLines()).map((l) => ascii(l).trim()).filter((l) => l.length >= 10);
  if (plain.length < 5) fail("the accessibility tree holds " + plain.length + " lines of the page");
  for (const line of plain) if (!issueText.includes(line)) fail("the accessibility tree holds \"" + line + "\", no line of the issue");
  passed("PageLinesReachTheAccessibilityTree");
  await key("PageUp");
  await until("the first page again", async () => differing(await canvas(), contents) > 20000 &&
                                                   (await axLines()).join("\n") === firstPage);
  const article = await canvas();
  await mouseTo(230, 443, 640, 480);  // "Drucken" on the reader's button bar
  await until("the pointer on Drucken", async () => !(await canvas()).rgba.equals(article.rgba));
  // The browser's print: window.print() fires beforeprint; the page's
  // print, as a printer gets it, is what Page.printToPDF makes of it.
  await evaluate("window.vemiBeforePrint = 0; window.vemiAfterPrint = 0;" +
                 " addEventListener('beforeprint', () => ++window.vemiBeforePrint);" +
                 " addEventListener('afterprint', () => ++window.vemiAfterPrint); true");
  // The reader takes the button once it is done with the click that opened
  // it: the click is given again until the print comes.
  const NAME = /vemi8-\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d(-\d+)?\.txt/;
  const download = () => evaluate("(document.getElementById('note').textContent.match(" + NAME + ") || [null])[0]");
  const printOnce = async (before) => {
    let printed = null;
    for (let attempt = 0; attempt < 10 && !printed; ++attempt) {
      await click();
      const end = Date.now() + 6000;  // the printer's pause of 4 s ends a job without a form feed
      while ((!(printed = await download()) || printed === before) && Date.now() < end) await sleep(150);
      if (printed === before) printed = null;
    }
    if (!printed) fail("the print was never offered as a download");
    return printed;
  };
  const first = await printOnce(null);
  console.log("the print is offered as the download " + first);
  await until("the browser's print dialog", () => evaluate("window.vemiBeforePrint >= 1 && Module.vemiPrinted >= 1"));
  // Headless Chromium keeps its print dialog open (no afterprint, no
  // printToPDF while it is): what it prints is read from the page in print
  // media instead, where each sheet, line and its place can be measured.
  await call("Emulation.setEmulatedMedia", { media: "print" });
  const sheets = await evaluate(
    "(() => { const px = (v) => v * 72 / 96; const view = document.getElementById('print');" +
    " const screen = getComputedStyle(document.getElementById('screen')).display;" +
    " return { view: getComputedStyle(view).display, screen," +
    "  sheets: [...view.querySelectorAll('.sheet')].map((sheet) => { const s = sheet.getBoundingClientRect();" +
    "   return { width: px(s.width), height: px(s.height), strips: sheet.querySelectorAll('.strip').length," +
    "    lines: [...sheet.querySelectorAll('.line')].map((line) => { const r = line.getBoundingClientRect();" +
    "     return { text: line.textContent, left: px(r.left - s.left), top: px(r.top - s.top), width: px(r.width) }; }) }; }) }; })()");
  await call("Emulation.setEmulatedMedia", { media: "" });
  if (sheets.view !== "block" || sheets.screen !== "none")
    fail("in print, the page shows the print " + sheets.view + " and the picture " + sheets.screen);
  const expected = textPages(desktopPrint);
  if (sheets.sheets.length !== expected.length)
    fail("the browser's print has " + sheets.sheets.length + " pages, the desktop's " + expected.length);
  sheets.sheets.forEach((sheet, p) => {
    if (Math.abs(sheet.width - 684) > 0.5 || Math.abs(sheet.height - 792) > 0.5 || sheet.strips !== 2)
      fail("page " + (p + 1) + " of the browser's print is " + sheet.width + " x " + sheet.height + " pt with " +
           sheet.strips + " tractor strips, not fanfold's 684 x 792 with 2");
    const got = sheet.lines.map((line) => line.text.replace(/\s+$/, "")).filter((text) => text !== "");
    for (let n = 0; n < Math.max(got.length, expected[p].length); ++n)
      if (got[n] !== expected[p][n])
        fail("the browser's print, page " + (p + 1) + " line " + (n + 1) + ": " + JSON.stringify(got[n]) +
             ", the desktop's: " + JSON.stringify(expected[p][n]));
    // Each line at its 1/6 inch, 7 columns in, a character 1/10 inch wide.
    for (const line of sheet.lines) {
      const row = line.top / 12;
      if (Math.abs(line.left - 50.4) > 0.5 || Math.abs(row - Math.round(row)) > 0.05)
        fail("the line " + JSON.stringify(line.text) + " is at " + line.left + ", " + line.top + " pt");
      if (Math.abs(line.width - 7.2 * [...line.text].length) > 0.5 * [...line.text].length / 10 + 0.5)
        fail("the line " + JSON.stringify(line.text) + " is " + line.width + " pt wide, not 7.2 pt a character");
    }
  });
  console.log("the browser's print holds the desktop's " + expected.length + " pages, line for line");
  passed("PrintOpensTheBrowsersPrintWithTheDesktopsLines");

  const second = await printOnce(first);
  if (second === first) fail("the second print has the first one's name " + first);
  console.log("the second print is offered as " + second);
  passed("PrintIsOfferedAsADownloadNamedByTheTime");

  // Ctrl+P: neither taken from the browser (its default action stays) nor
  // given to the reader, whose P would print a third time.
  await evaluate("window.vemiCtrlP = null; addEventListener('keydown', (e) => { if (e.code === 'KeyP')" +
                 " window.vemiCtrlP = e.defaultPrevented; }); true");
  const printedBefore = await evaluate("Module.vemiPrinted");
  const ctrl = { code: "ControlLeft", key: "Control", windowsVirtualKeyCode: 17, modifiers: 2 };
  await call("Input.dispatchKeyEvent", { type: "rawKeyDown", ...ctrl });
  const p = { code: "KeyP", key: "p", windowsVirtualKeyCode: 80, nativeVirtualKeyCode: 80, modifiers: 2 };
  await call("Input.dispatchKeyEvent", { type: "rawKeyDown", ...p });
  await call("Input.dispatchKeyEvent", { type: "keyUp", ...p });
  await call("Input.dispatchKeyEvent", { type: "keyUp", ...ctrl, modifiers: 0 });
  await until("Ctrl+P in the page", () => evaluate("window.vemiCtrlP !== null"));
  if (await evaluate("window.vemiCtrlP")) fail("the page took Ctrl+P from the browser");
  // The reader prints within a frame of a key; a PC that got the P would
  // have printed by the time the menu answers Escape.
  await key("Escape");
  // The contents again, but for the pointer (10 x 20 pixels) where it was.
  await until("the contents after the reader", async () => differing(await canvas(), contents) < 1000);
  if ((await evaluate("Module.vemiPrinted")) !== printedBefore) fail("Ctrl+P reached the reader, which printed");
  passed("CtrlPIsLeftToTheBrowser");

  // The right button ends the menu, and with it the player's music: a ramp
  // to silence over the desktop's fade, the player stopped after it.
  const fadeMs = Number(fs.readFileSync(new URL("../../player/fade_out.h", import.meta.url), "utf8")
    .match(/FADE_OUT_MS = (\d+)/)[1]);
  await evaluate("vemiAudioLog.length = 0");
  await call("Input.dispatchMouseEvent", { type: "mousePressed", button: "right", buttons: 2, clickCount: 1, ...pointer });
  await sleep(120);
  await call("Input.dispatchMouseEvent", { type: "mouseReleased", button: "right", buttons: 0, clickCount: 1, ...pointer });
  const audioLog = await until("the player's stop", () => evaluate(
    "vemiAudioLog.some((e) => e.name === 'stop') ? vemiAudioLog : null"));
  const stopAt = audioLog.findIndex((e) => e.name === "stop");
  const ramp = audioLog.slice(0, stopAt).reverse().find((e) => e.name === "linearRampToValueAtTime" || e.name === "setTargetAtTime" || e.name === "exponentialRampToValueAtTime");
  if (!ramp || ramp.name !== "linearRampToValueAtTime" || ramp.args[0] !== 0)
    fail("the music stopped without a ramp to silence: " + JSON.stringify(audioLog));
  if (Math.abs((ramp.args[1] - ramp.at) * 1000 - fadeMs) > 0.5)
    fail("the music's fade lasts " + ((ramp.args[1] - ramp.at) * 1000) + " ms, the desktop's " + fadeMs + " ms");
  const from = audioLog.slice(0, stopAt).reverse().find((e) => e.name === "setValueAtTime");
  if (!from || from.args[0] !== from.value || from.args[0] <= 0 || from.args[1] !== ramp.at)
    fail("the fade does not start from the music's gain: " + JSON.stringify(audioLog));
  if (audioLog[stopAt].clock - ramp.clock < fadeMs)
    fail("the player stopped " + (audioLog[stopAt].clock - ramp.clock) + " ms into a fade of " + fadeMs + " ms");
  passed("MusicEndsWithTheDesktopsFade");

  // A file that fails: the loading screen names it and offers a retry,
  // which loads the page once the file comes.
  await call("Fetch.enable", { patterns: [{ urlPattern: "*vemi.data*" }] });
  const failing = (message) => {
    if (message.method === "Fetch.requestPaused")
      call("Fetch.failRequest", { requestId: message.params.requestId, errorReason: "ConnectionRefused" });
  };
  cdp.listeners.push(failing);
  await call("Page.navigate", { url: "http://127.0.0.1:" + port + "/index.html" });
  await until("the message about vemi.data", () => evaluate(
    "/vemi\\.data/.test(document.getElementById('loading-text').textContent) &&" +
    " [...document.querySelectorAll('#loading button')].some((b) => /Erneut/.test(b.textContent))"));
  cdp.listeners.splice(cdp.listeners.indexOf(failing), 1);
  await call("Fetch.disable");
  await evaluate("[...document.querySelectorAll('#loading button')].find((b) => /Erneut/.test(b.textContent)).click()");
  await until("the first picture after the retry", () => evaluate("!!(window.Module && Module.vemiFrames > 0)"));
  passed("FailedFileGivesAMessageAndARetry");

  // A phone: touch only, no settings kept. The on-screen keys answer the
  // set-up (no sound, with the intro) and take the intro on; taps open the
  // title, an article and the reader's exit button.
  await evaluate("localStorage.clear()");
  await call("Emulation.setDeviceMetricsOverride", { width: 375, height: 667, deviceScaleFactor: 2, mobile: true });
  await call("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
  await call("Page.navigate", { url: "http://127.0.0.1:" + port + "/index.html" });
  const tapAt = async (x, y) => {
    await call("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y }] });
    await sleep(80);
    await call("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  };
  const keyButton = (label) => evaluate(
    "(() => { const b = [...document.querySelectorAll('#keys button')].find((b) => b.textContent === " +
    JSON.stringify(label) + "); if (!b) return null; const r = b.getBoundingClientRect();" +
    " return {x: r.left + r.width / 2, y: r.top + r.height / 2}; })()");
  const tapKey = async (label) => {
    const at = await until("the key " + label, () => keyButton(label));
    const box = await canvasBox();
    if (at.y >= box.y && at.y <= box.y + box.h && at.x >= box.x && at.x <= box.x + box.w)
      fail("the key " + label + " lies on the picture");
    await tapAt(at.x, at.y);
  };
  const mode = () => evaluate("Module._vemi_page_video_mode()");
  await until("the dialogue's text for screen readers", () =>
    evaluate("/Sounddevice/.test((document.getElementById('said') || {}).textContent)"));
  await tapKey("5 kein Sound");
  await tapKey("j (ja)");
  await tapKey("Weiter");
  await until("the intro", async () => (await mode()) !== 3);
  // The intro's scenes wait for a key or their time; a tap on "Weiter" while
  // it is offered ends the scene waiting, until the menu opens its mode.
  await until("the menu after the intro", async () => {
    if ((await mode()) === 0x101) return true;
    const at = await keyButton("Weiter");
    if (at) await tapAt(at.x, at.y);
    return false;
  }, 120000);
  const tapPicture = async (px, py) => {
    const box = await canvasBox();
    await tapAt(box.x + (px + 0.5) * box.w / 640, box.y + (py + 0.5) * box.h / 480);
  };
  const title = decodeIndexedPng(path.join(desktop.dir, "02-title.png"));
  await until("the title", async () => differing(await canvas(), title) === 0);
  await tapPicture(320, 240);
  await until("the contents", async () => differing(await canvas(), contents) < 5000);
  await tapPicture(300, ARTICLE_ROW_Y - DISPLAY_START_Y);
  await until("the article", async () => differing(await canvas(), contents) > 20000);
  // The reader's exit button; the reader takes it once it is done with the
  // tap that opened it, so the tap is given again until the contents come.
  let returned = false;
  for (let attempt = 0; attempt < 10 && !returned; ++attempt) {
    await tapPicture(80, 443);
    const end = Date.now() + 5000;
    while (!(returned = differing(await canvas(), contents) < 5000) && Date.now() < end) await sleep(150);
  }
  if (!returned) fail("the reader's exit button never brought the contents back");
  passed("TapsAloneReachAnArticleAndBack");

  // The issue's web pages, served beside the page (web/).
  await until("the link to the web pages", () => evaluate("!document.getElementById('export').hidden"));
  await call("Emulation.setTouchEmulationEnabled", { enabled: false });
  await call("Emulation.setDeviceMetricsOverride", { width: 1280, height: 800, deviceScaleFactor: 1, mobile: false });
  const web = "http://127.0.0.1:" + port + "/web/";
  const open = async (page) => {
    await call("Page.navigate", { url: web + page });
    await until(page, () => evaluate("document.readyState === 'complete' && !!document.querySelector('main')"));
  };
  await open("index.html");
  await chord("Tab", "Tab", 9, 0);
  const mark = await evaluate("(() => { const a = document.activeElement, st = getComputedStyle(a);" +
    " return {tag: a.tagName, style: st.outlineStyle, width: parseFloat(st.outlineWidth), offset: parseFloat(st.outlineOffset)}; })()");
  if (mark.tag !== "A" || mark.style === "none" || !(mark.width >= 2) || !(mark.offset <= -mark.width))
    fail("Tab on the contents gives no focus mark inside the row: " + JSON.stringify(mark));
  await call("Accessibility.enable");
  const headings = (await call("Accessibility.getFullAXTree")).nodes
    .filter((n) => n.role && n.role.value === "heading").map((n) => (n.name ? String(n.name.value) : ""));
  if (headings.length < 2 || headings.some((h) => /[\u2500-\u259f]/.test(h) || h.trim() === ""))
    fail("the contents' headings read as " + JSON.stringify(headings));
  const firstArticle = await evaluate("document.querySelector('.contents a').getAttribute('href')");
  const axeFinds = async (where) => {
    if (!(await evaluate("!!window.axe"))) await evaluate(AXE_SOURCE + "; true");
    const found = await evaluate(AXE_RUN);
    if (found.length) fail("axe-core finds on " + where + ":\n  " + found.join("\n  "));
  };
  await axeFinds("the contents page");
  const articles = await evaluate("[...new Set([...document.querySelectorAll('.contents a')].map((a) => a.getAttribute('href')))]");
  for (const page of articles) {
    await open(page);
    for (const scheme of ["schema-start", "kontrast"]) {
      await evaluate("document.querySelector('label[for=" + scheme + "]').click()");
      await until(page + " in " + scheme, () => evaluate("document.getElementById('" + scheme + "').checked"));
      await axeFinds(page + " in " + scheme);
    }
    await evaluate("document.querySelector('label[for=schema-start]').click()");
  }
  console.log("axe-core finds nothing on the contents and " + articles.length + " article pages");
  passed("AxeFindsNothingOnTheExport");
  await open("index.html");
  await call("Emulation.setDeviceMetricsOverride", { width: 320, height: 640, deviceScaleFactor: 1, mobile: true });
  for (const page of ["index.html", firstArticle]) {
    await open(page);
    const wide = await evaluate("document.documentElement.scrollWidth");
    if (wide > 320) fail(page + " is " + wide + " px wide at 320 px");
  }
  await evaluate("document.querySelector('label[for=schema-gruen]').click()");
  await evaluate("document.querySelector('a[rel=next]').click()");
  await until("the next article with the green scheme", () => evaluate(
    "location.pathname.endsWith('.html') && !location.pathname.endsWith('/" + firstArticle + "') &&" +
    " document.readyState === 'complete' && !!document.getElementById('schema-gruen') && document.getElementById('schema-gruen').checked"));
  passed("ExportBesideThePageIsLinkedAndAccessible");

  for (const name of Object.keys(CASES)) if (!passedCases.has(name)) fail("the case " + name + " was never passed");

  const gone = new Promise((resolve) => browser.on("exit", resolve));
  for (const child of children) child.kill("SIGKILL");
  await gone;
  fs.rmSync(scratch, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
  console.log("PASS");
  process.exit(0);
}

main().catch((error) => fail(error.stack || String(error)));
