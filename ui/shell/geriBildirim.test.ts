import { readFileSync } from 'node:fs';

import { describe, expect, it, vi } from 'vitest';

import { BAGLANTI_YOK, geriBildirimGonder } from './geriBildirim';
import { PROGRAM_SURUMU } from './servisAdresleri';

const girdi = { message: '  Kesim çizgisi kayıyor ', kind: 'hata' as const, email: '', screen: 'ana ekran' };

describe('geriBildirimGonder', () => {
  it('posts the body with its keys in order, without credentials or referrer', async () => {
    const getir = vi.fn(async () => new Response('{}', { status: 200 }));
    await geriBildirimGonder(girdi, getir as unknown as typeof fetch, 'https://s.ornek.com');
    const [adres, secenek] = getir.mock.calls[0] as unknown as [string, RequestInit];
    expect(adres).toBe('https://s.ornek.com/sendFeedback');
    expect(secenek).toMatchObject({ method: 'POST', credentials: 'omit', referrerPolicy: 'no-referrer' });
    const govde = JSON.parse(secenek.body as string);
    expect(Object.keys(govde)).toEqual(['message', 'kind', 'email', 'screen', 'appVersion', 'platform']);
    expect(govde).toMatchObject({ message: girdi.message, email: '', appVersion: PROGRAM_SURUMU });
  });

  it.each([
    ['a failure status without error', () => new Response('{}', { status: 500 }), 'Gönderilemedi.'],
    ['a body that is not JSON', () => new Response('<html>', { status: 502 }), 'Gönderilemedi.'],
    ['the service error', () => new Response('{"error":"Çok sık gönderdin."}', { status: 429 }), 'Çok sık gönderdin.'],
    ['a long service error', () => new Response(JSON.stringify({ error: 'x'.repeat(500) }), { status: 400 }), 'x'.repeat(300)],
    ['a service error naming the network', () => new Response('{"error":"Network busy"}', { status: 503 }), BAGLANTI_YOK],
    ['an answer beyond 64 KiB', () => new Response(JSON.stringify({ error: 'y'.repeat(70_000) }), { status: 500 }), 'Gönderilemedi.'],
    [
      'no connection',
      () => {
        throw new TypeError('Failed to fetch');
      },
      BAGLANTI_YOK,
    ],
  ])('%s', async (_ad, yanit, beklenen) => {
    const getir = vi.fn(async () => yanit());
    await expect(geriBildirimGonder(girdi, getir as unknown as typeof fetch, 'https://s.ornek.com')).rejects.toThrow(beklenen);
  });

  it('without a configured service fails with the connection sentence and makes no request', async () => {
    const getir = vi.fn();
    await expect(geriBildirimGonder(girdi, getir, '')).rejects.toThrow(BAGLANTI_YOK);
    expect(getir).not.toHaveBeenCalled();
  });
});

describe('PROGRAM_SURUMU', () => {
  it("equals package.json's and the host's version", () => {
    const paket = JSON.parse(readFileSync(new URL('../../package.json', import.meta.url), 'utf8')) as { version: string };
    const host = readFileSync(new URL('../../src/cekirdek/yapilandirma.hpp', import.meta.url), 'utf8');
    expect(PROGRAM_SURUMU).toBe(paket.version);
    expect(host).toContain(`PROGRAM_SURUMU = "${PROGRAM_SURUMU}"`);
  });
});
