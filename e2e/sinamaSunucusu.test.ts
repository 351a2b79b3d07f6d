// The loopback test host's own defences, from a plain HTTP client: connections it must not keep,
// requests that stall, bodies it must refuse unread, JSON nested deeper than any argument. No
// browser here: each test talks to its own host.

import { Agent, request } from 'node:http';
import { connect, type Socket } from 'node:net';
import { afterEach, describe, expect, test } from 'vitest';

import { ANAHTAR_BASLIGI, SinamaSunucusu } from './destek/sinama';

const acik: SinamaSunucusu[] = [];
afterEach(async () => {
  await Promise.all(acik.splice(0).map((s) => s.kapat()));
});

async function sunucuAc(...secenek: Parameters<typeof SinamaSunucusu.baslat>): Promise<SinamaSunucusu> {
  const s = await SinamaSunucusu.baslat(...secenek);
  acik.push(s);
  return s;
}

/** Sends `ham` on a fresh connection and answers what came back once the host closed it. */
function hamIstek(port: number, ham: string, yazilanlar?: (soket: Socket) => void): Promise<string> {
  return new Promise((coz, reddet) => {
    const soket = connect(port, '127.0.0.1', () => {
      soket.write(ham);
      yazilanlar?.(soket);
    });
    let veri = '';
    soket.on('data', (d) => (veri += d.toString('latin1')));
    soket.on('close', () => coz(veri));
    soket.on('error', reddet);
  });
}

const durumSatiri = (cevap: string) => cevap.split('\r\n')[0];

/** One request answered and its connection closed by the host: what the host opens once is open. */
async function isit(s: SinamaSunucusu): Promise<void> {
  expect(durumSatiri(await hamIstek(s.port, `GET / HTTP/1.1\r\nHost: 127.0.0.1:${s.port}\r\n\r\n`))).toMatch(/^HTTP\/1\.1 200 /);
}

describe('connections', () => {
  test('1,000 requests without the token over kept-alive connections leave its descriptors as they were', async () => {
    const s = await sunucuAc();
    await isit(s);
    const once = s.tanimlayiciSayisi();
    const ajan = new Agent({ keepAlive: true, maxSockets: 8 });
    const bir = () =>
      new Promise<{ durum: number; baglanti: string | undefined }>((coz, reddet) => {
        const r = request(
          { host: '127.0.0.1', port: s.port, path: '/ipc/sistem_bellegi', method: 'POST', agent: ajan, headers: { 'content-type': 'application/json' } },
          (y) => {
            y.resume();
            y.on('end', () => coz({ durum: y.statusCode ?? 0, baglanti: y.headers.connection }));
          },
        );
        r.on('error', reddet);
        r.end('{}');
      });
    const cevaplar = await Promise.all(Array.from({ length: 1000 }, bir));
    ajan.destroy();
    expect(new Set(cevaplar.map((c) => c.durum))).toEqual(new Set([403]));
    expect(new Set(cevaplar.map((c) => c.baglanti))).toEqual(new Set(['close']));
    // The host closes each connection after its answer; the count settles where it began.
    await expect.poll(() => s.tanimlayiciSayisi()).toBe(once);
  });

  test('a request that stalls is cut off, and so is a connection that never sends one', async () => {
    // Two seconds of stall against a piece every 400 ms below: a loaded machine may hold the
    // sender's timer back by a second and more, which must not read as a stall.
    const s = await sunucuAc({ durgunIstek: 2 });
    await isit(s);
    const once = s.tanimlayiciSayisi();
    const [yarimBaslik, bos, yarimGovde] = await Promise.all([
      hamIstek(s.port, `GET / HTTP/1.1\r\nHost: 127.0.0.1:${s.port}\r\nX-Yar`),
      hamIstek(s.port, ''),
      hamIstek(
        s.port,
        `POST /ipc/sinama_yankisi HTTP/1.1\r\nHost: 127.0.0.1:${s.port}\r\n${ANAHTAR_BASLIGI}: ${s.anahtar}\r\nContent-Type: application/octet-stream\r\nContent-Length: 100\r\n\r\nyarim`,
      ),
    ]);
    // Each came back only because the host closed it, without an answer to a request never finished.
    expect([yarimBaslik, bos, yarimGovde]).toEqual(['', '', '']);
    await expect.poll(() => s.tanimlayiciSayisi()).toBe(once);
    // A request that keeps making progress is not cut off, however long it takes in all (here
    // twelve pieces, well over the stall limit).
    const govde = 'x'.repeat(60);
    const yavas = await hamIstek(
      s.port,
      `POST /ipc/sinama_yankisi HTTP/1.1\r\nHost: 127.0.0.1:${s.port}\r\n${ANAHTAR_BASLIGI}: ${s.anahtar}\r\nContent-Type: application/octet-stream\r\nContent-Length: ${govde.length}\r\n\r\n`,
      (soket) => {
        let i = 0;
        const zaman = setInterval(() => {
          soket.write(govde.slice(i, i + 5));
          i += 5;
          if (i >= govde.length) clearInterval(zaman);
        }, 400);
      },
    );
    expect(durumSatiri(yavas)).toMatch(/^HTTP\/1\.1 200 /);
    expect(yavas.endsWith(govde)).toBe(true);
  });
});

describe('bodies are refused before they are read', () => {
  test('on the page paths any body, on the test endpoints one over 1 MiB: the connection closes at once', async () => {
    // No stall limit to speak of: only the refusal itself can close these connections.
    const s = await sunucuAc({ durgunIstek: 3600 });
    const host = `Host: 127.0.0.1:${s.port}\r\n`;
    const anahtar = `${ANAHTAR_BASLIGI}: ${s.anahtar}\r\n`;
    // Each promises a body and sends none of it: the connection ending shows nothing was awaited.
    const cevaplar = await Promise.all([
      hamIstek(s.port, `POST / HTTP/1.1\r\n${host}Content-Length: 1073741824\r\n\r\n`),
      hamIstek(s.port, `GET /index.html HTTP/1.1\r\n${host}Content-Length: 1\r\n\r\n`),
      hamIstek(s.port, `POST /sinama/diyalog HTTP/1.1\r\n${host}${anahtar}Content-Length: 1073741824\r\n\r\n`),
      hamIstek(s.port, `POST / HTTP/1.1\r\n${host}Transfer-Encoding: chunked\r\n\r\n`),
    ]);
    for (const c of cevaplar) expect(c === '' || durumSatiri(c).startsWith('HTTP/1.1 413 ')).toBe(true);
    // The channel answers its refusal once the body is through: one of unknown length is refused.
    const parcali = await hamIstek(
      s.port,
      `POST /ipc/sinama_yankisi HTTP/1.1\r\n${host}${anahtar}Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n`,
    );
    expect(durumSatiri(parcali)).toMatch(/^HTTP\/1\.1 411 /);
    // The page itself still loads.
    expect((await fetch(`${s.koken}/`)).status).toBe(200);
  });
});

describe('JSON nested deeper than any argument', () => {
  test('the test-only commands and the dialog script refuse it with their sentence', async () => {
    const s = await sunucuAc();
    const derin = '['.repeat(100_000) + ']'.repeat(100_000);
    const yanki = await fetch(`${s.koken}/ipc/sinama_yankisi`, {
      method: 'POST',
      headers: { [ANAHTAR_BASLIGI]: s.anahtar, 'content-type': 'application/json' },
      body: derin,
    });
    expect(yanki.status).toBeGreaterThanOrEqual(400);
    expect(await yanki.json()).toBe('Geçersiz JSON.');
    const betik = await fetch(`${s.koken}/sinama/diyalog`, {
      method: 'POST',
      headers: { [ANAHTAR_BASLIGI]: s.anahtar, 'content-type': 'application/json' },
      body: `{"yanitlar": ${derin}}`,
    });
    expect(betik.status).toBe(400);
    // Nesting as deep as arguments go still echoes.
    const sig = '['.repeat(200) + ']'.repeat(200);
    expect((await s.komut('sinama_yankisi', JSON.parse(sig) as unknown as Record<string, unknown>)).durum).toBe(200);
  });
});
