// The intro's cost in the page: headless Chromium at 1280 x 960 (software
// rendering, no GPU) against a local server, vemi8.cfg "051" (intro, no
// sound) in the browser's storage, as the window's anim_bench.sh sets it.
// Once the intro shows its first picture, SECONDS of it: the main thread's
// busy time (the DevTools protocol's TaskDuration, which holds the module,
// its naps and the page's drawing) and the CPU time of all of Chromium's
// processes (utime + stime from /proc), each as a share of one core, and
// the frames the page drew and the naps it took. Not a test: it prints what it measured. With
// PROFILE=1 it prints instead where the main thread's time went.
//
//     node hosts/web/bench/intro_page.mjs PAGE_DIR [SECONDS]
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

const [pageDir, secondsArg] = process.argv.slice(2);
if (!pageDir) {
  console.error("usage: node intro_page.mjs PAGE_DIR [SECONDS]");
  process.exit(2);
}
const seconds = Number(secondsArg || 20);
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "vemi-intro-page-"));
const children = [];
function end(status, message) {
  if (message) console.error("intro_page: " + message);
  for (const child of children) child.kill("SIGKILL");
  fs.rmSync(scratch, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
  process.exit(status);
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
async function until(what, test, timeoutMs = 60000) {
  const stop = Date.now() + timeoutMs;
  for (;;) {
    const result = await test();
    if (result) return result;
    if (Date.now() > stop) end(1, "timed out waiting for " + what);
    await sleep(50);
  }
}

// CPU ticks (user + system) of a process and all its descendants.
const HZ = 100;  // the kernel's USER_HZ on Linux
function treeTicks(root) {
  const parent = new Map(), ticks = new Map();
  for (const name of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try { stat = fs.readFileSync("/proc/" + name + "/stat", "utf8"); } catch { continue; }
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    parent.set(Number(name), Number(fields[1]));
    ticks.set(Number(name), Number(fields[11]) + Number(fields[12]));
  }
  let sum = 0;
  for (const [pid, count] of ticks) {
    for (let p = pid; p > 1; p = parent.get(p)) if (p === root) { sum += count; break; }
  }
  return sum;
}

async function main() {
  const server = spawn("python3", ["-m", "http.server", "0", "--bind", "127.0.0.1"],
                       { cwd: pageDir, stdio: ["ignore", "pipe", "pipe"] });
  children.push(server);
  let said = "";
  server.stdout.on("data", (chunk) => { said += chunk; });
  server.stderr.on("data", (chunk) => { said += chunk; });
  const port = await until("the web server", () => (said.match(/port (\d+)/) || [])[1], 10000);

  const browser = spawn("chromium", [
    "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-extensions",
    "--remote-debugging-pipe", "--user-data-dir=" + path.join(scratch, "profile"), "--window-size=1280,960", "about:blank",
  ], { stdio: ["ignore", "ignore", "ignore", "pipe", "pipe"] });
  children.push(browser);
  let buffer = "", next = 1;
  const waiting = new Map();
  browser.stdio[4].on("data", (chunk) => {
    buffer += chunk.toString("utf8");
    let at;
    while ((at = buffer.indexOf("\0")) >= 0) {
      const message = JSON.parse(buffer.slice(0, at));
      buffer = buffer.slice(at + 1);
      const pending = waiting.get(message.id);
      if (pending) { waiting.delete(message.id); pending(message); }
    }
  });
  const send = (method, params = {}, sessionId = undefined) => new Promise((resolve, reject) => {
    const id = next++;
    waiting.set(id, (m) => (m.error ? reject(new Error(JSON.stringify(m.error))) : resolve(m.result)));
    browser.stdio[3].write(JSON.stringify({ id, method, params, sessionId }) + "\0");
  });
  const { targetInfos } = await send("Target.getTargets");
  const target = targetInfos.find((t) => t.type === "page");
  const { sessionId } = await send("Target.attachToTarget", { targetId: target.targetId, flatten: true });
  const call = (method, params) => send(method, params, sessionId);
  const evaluate = async (expression) => {
    const { result, exceptionDetails } = await call("Runtime.evaluate", { expression, returnByValue: true });
    if (exceptionDetails) end(1, "in the page: " + JSON.stringify(exceptionDetails).slice(0, 400));
    return result.value;
  };
  await call("Runtime.enable");
  await call("Page.enable");
  await call("Performance.enable");
  await call("Emulation.setDeviceMetricsOverride", { width: 1280, height: 960, deviceScaleFactor: 1, mobile: false });
  await call("Page.addScriptToEvaluateOnNewDocument", { source: "localStorage.setItem('vemi8.cfg', btoa('051'));" });
  await call("Page.navigate", { url: "http://127.0.0.1:" + port + "/index.html" });

  const mode = () => evaluate("window.Module && Module._vemi_page_video_mode ? Module._vemi_page_video_mode() : -1");
  const inIntro = async () => { const m = await mode(); return m !== -1 && m !== 3 && m !== 0x101; };
  await until("the intro", async () => (await inIntro()) && (await evaluate("Module.vemiFrames > 0")));

  if (process.env.PROFILE) {
    // Where the main thread's time goes: the functions with the most time
    // of their own over the measured seconds.
    await call("Profiler.enable");
    await call("Profiler.setSamplingInterval", { interval: 200 });
    await call("Profiler.start");
    await sleep(seconds * 1000);
    const { profile } = await call("Profiler.stop");
    const self = new Map(), byId = new Map(profile.nodes.map((n) => [n.id, n]));
    profile.samples.forEach((id, i) => {
      const frame = byId.get(id).callFrame, name = (frame.functionName || "(anonymous)") + " " + frame.url.split("/").pop() + ":" + frame.lineNumber;
      self.set(name, (self.get(name) || 0) + (profile.timeDeltas[i] || 0));
    });
    const total = [...self.values()].reduce((a, b) => a + b, 0);
    for (const [name, us] of [...self].sort((a, b) => b[1] - a[1]).slice(0, 25))
      console.log((100 * us / total).toFixed(1).padStart(6) + " %  " + name);
    end(0);
  }
  const busy = async () => (await call("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
  const b0 = await busy(), c0 = treeTicks(browser.pid), f0 = await evaluate("Module.vemiFrames");
  const n0 = await evaluate("Module.vemiNaps"), t0 = Date.now();
  await sleep(seconds * 1000);
  const b1 = await busy(), c1 = treeTicks(browser.pid), f1 = await evaluate("Module.vemiFrames");
  const n1 = await evaluate("Module.vemiNaps"), t1 = Date.now();
  if (!(await inIntro())) end(1, "the intro ended before " + seconds + " s; measure a shorter time");
  const elapsed = (t1 - t0) / 1000;
  console.log("intro " + elapsed.toFixed(1) + " s in the page at 1280 x 960: main thread " +
              (100 * (b1 - b0) / elapsed).toFixed(2) + " % of a core, Chromium's processes " +
              (100 * (c1 - c0) / HZ / elapsed).toFixed(2) + " % of a core, " + (f1 - f0) + " frames, " + (n1 - n0) + " naps");
  end(0);
}

main().catch((error) => end(1, error.stack || String(error)));
