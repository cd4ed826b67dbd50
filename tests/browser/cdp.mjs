// Headless Chromium driven through the DevTools protocol over a pipe
// (--remote-debugging-pipe: JSON messages ended by a NUL byte on the
// browser's file descriptors 3 and 4), so nothing but node and the browser
// is needed.
import { spawn } from 'node:child_process';

export class Browser {
  constructor(binary, userDataDir, { width = 1280, height = 960 } = {}) {
    this.process = spawn(binary, [
      '--headless=new', '--no-sandbox', '--remote-debugging-pipe', '--no-first-run',
      '--no-default-browser-check', '--disable-gpu', '--mute-audio',
      '--autoplay-policy=no-user-gesture-required',
      `--user-data-dir=${userDataDir}`, `--window-size=${width},${height}`, 'about:blank',
    ], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    this.stderr = '';
    this.process.stderr.on('data', (d) => { this.stderr = (this.stderr + d).slice(-20000); });
    this.toBrowser = this.process.stdio[3];
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    let buffer = '';
    this.process.stdio[4].on('data', (chunk) => {
      buffer += chunk.toString('utf8');
      let end;
      while ((end = buffer.indexOf('\0')) >= 0) {
        const message = JSON.parse(buffer.slice(0, end));
        buffer = buffer.slice(end + 1);
        this.dispatch(message);
      }
    });
    this.exited = new Promise((resolve) => this.process.on('exit', resolve));
  }

  dispatch(message) {
    if (message.id && this.pending.has(message.id)) {
      const { resolve, reject, method } = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (message.error) reject(new Error(`${method}: ${message.error.message}`));
      else resolve(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.toBrowser.write(JSON.stringify(message) + '\0');
    });
  }

  // A page, attached; its commands go through the returned object.  The
  // first page of the browser, or (isolated) a new one in a browser context
  // of its own: its own storage, service workers and caches (or another
  // page in the browser context `context` of such a page).  `page.console`
  // holds what the page logged ("warning: ...", "error: ...", "log: ..."),
  // the browser's own warnings about it included (deprecations, failed loads).
  // A new tab beside the others (`tab`), or in the context of another
  // page (`beside`: its storage too), is a page of its own as well.
  async page({ isolated = false, tab = false, beside = null } = {}) {
    let targetId, browserContextId = beside ? beside.browserContextId : undefined;
    if (isolated && !beside) ({ browserContextId } = await this.send('Target.createBrowserContext'));
    if (isolated || tab || beside) {
      ({ targetId } = await this.send('Target.createTarget', { url: 'about:blank', browserContextId }));
    } else {
      const { targetInfos } = await this.send('Target.getTargets');
      targetId = targetInfos.find((t) => t.type === 'page').targetId;
    }
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const browser = this;
    const page = {
      targetId, browserContextId,
      send: (method, params) => browser.send(method, params, sessionId),
      console: [],
      async evaluate(expression) {
        const result = await this.send('Runtime.evaluate',
                                       { expression, awaitPromise: true, returnByValue: true });
        if (result.exceptionDetails)
          throw new Error(`${expression.slice(0, 80)}: ${result.exceptionDetails.exception?.description ?? result.exceptionDetails.text}`);
        return result.result.value;
      },
    };
    this.listeners.push((message) => {
      if (message.sessionId !== sessionId) return;
      if (message.method === 'Runtime.consoleAPICalled')
        page.console.push(`${message.params.type}: ` +
                          message.params.args.map((a) => a.value ?? a.description).join(' '));
      if (message.method === 'Runtime.exceptionThrown')
        page.console.push('error: exception: ' + message.params.exceptionDetails.exception?.description);
      if (message.method === 'Log.entryAdded') {
        const { level, text, url } = message.params.entry;
        page.console.push(`${level}: ${text}${url ? ' (' + url + ')' : ''}`);
      }
    });
    await page.send('Runtime.enable');
    await page.send('Page.enable');
    await page.send('Log.enable');
    return page;
  }

  async close() {
    try { await Promise.race([this.send('Browser.close'), new Promise((r) => setTimeout(r, 2000))]); } catch {}
    if (this.process.exitCode === null) this.process.kill('SIGKILL');
    await this.exited;
  }
}

// Waits until the page's state (kelparPage.state()) passes `test`, looking
// every `stepMs`; a page still loading has no state yet.  Returns the state,
// or throws after `timeoutMs` naming `what` and the last state seen.
export async function waitForPageState(page, what, test, timeoutMs, stepMs = 20) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const s = await page.evaluate('kelparPage.state()').catch((error) => ({ error: error.message }));
    if (!s.error && test(s)) return s;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}: ${JSON.stringify(s)}`);
    await new Promise((resolve) => setTimeout(resolve, stepMs));
  }
}

export { serveFolder } from '../../scripts/serve-web.mjs';
