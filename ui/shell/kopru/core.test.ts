import { afterEach, describe, expect, test } from 'vitest';

import { invoke, type Getirici } from './core';
import { KOPRU_ADI } from './kopruNesnesi';

const kok = globalThis as unknown as Record<string, unknown>;

afterEach(() => {
  delete kok[KOPRU_ADI];
});

interface Kayit {
  adres: string;
  istek: RequestInit;
}

function getirici(yanit: Response, kayitlar: Kayit[] = []): Getirici {
  return async (adres, istek) => {
    kayitlar.push({ adres, istek });
    return yanit;
  };
}

function json(deger: unknown, durum = 200): Response {
  return new Response(JSON.stringify(deger), { status: durum, headers: { 'content-type': 'application/json' } });
}

describe('invoke', () => {
  test('without the bridge object it makes no call', async () => {
    const kayitlar: Kayit[] = [];
    await expect(invoke('sistem_bellegi', undefined, {}, getirici(json(null), kayitlar))).rejects.toBe(
      'Masaüstü programına bağlanılamadı.',
    );
    expect(kayitlar).toEqual([]);
  });

  test('sends JSON or bytes to the encoded name with the bridge headers and its own', async () => {
    kok[KOPRU_ADI] = { kanal: '/ipc/', basliklar: { 'x-sinama-anahtari': 'k' } };
    const kayitlar: Kayit[] = [];
    expect(await invoke('kaynak_sil', { kimlik: 'a' }, {}, getirici(json(null), kayitlar))).toBeNull();
    const bayt = new Uint8Array([1, 2, 3]);
    await invoke('save_export', bayt, { headers: { 'x-kind': 'pdf' } }, getirici(json({ saved: true }), kayitlar));
    await invoke('plugin:window|set_title', undefined, {}, getirici(json(null), kayitlar));
    expect(kayitlar[0].adres).toBe('/ipc/kaynak_sil');
    expect(kayitlar[0].istek).toMatchObject({
      method: 'POST',
      body: '{"kimlik":"a"}',
      headers: { 'x-sinama-anahtari': 'k', 'content-type': 'application/json' },
    });
    expect(kayitlar[1].istek.body).toBe(bayt); // the bytes themselves, never a Blob
    expect(kayitlar[1].istek.headers).toEqual({
      'x-sinama-anahtari': 'k',
      'x-kind': 'pdf',
      'content-type': 'application/octet-stream',
    });
    expect(kayitlar[2].adres).toBe('/ipc/plugin%3Awindow%7Cset_title');
    expect(kayitlar[2].istek.body).toBe('{}');
  });

  test('decodes the answer by its content type', async () => {
    kok[KOPRU_ADI] = { kanal: '/ipc/' };
    const bayt = await invoke(
      'kaynak_oku',
      {},
      {},
      getirici(new Response(new Uint8Array([9, 8]), { headers: { 'content-type': 'application/octet-stream' } })),
    );
    expect(bayt).toBeInstanceOf(ArrayBuffer);
    expect(Array.from(new Uint8Array(bayt as ArrayBuffer))).toEqual([9, 8]);
    expect(await invoke('a', {}, {}, getirici(json({ toplamMb: 1 })))).toEqual({ toplamMb: 1 });
    expect(await invoke('a', {}, {}, getirici(new Response('', { headers: { 'content-type': 'application/json' } })))).toBeNull();
  });

  test('rejects with the sentence unchanged, other values as they are', async () => {
    kok[KOPRU_ADI] = { kanal: '/ipc/' };
    const cumle = 'Kayıt oturumu bulunamadı; yeniden dışa aktar.';
    await expect(invoke('a', {}, {}, getirici(json(cumle, 400)))).rejects.toBe(cumle);
    await expect(invoke('a', {}, {}, getirici(json({ kod: 1 }, 500)))).rejects.toEqual({ kod: 1 });
    await expect(invoke('a', {}, {}, getirici(new Response('<html>', { status: 502 })))).rejects.toBe(
      'Programın yanıtı okunamadı.',
    );
    const kopuk: Getirici = async () => {
      throw new TypeError('Failed to fetch');
    };
    await expect(invoke('a', {}, {}, kopuk)).rejects.toBe('Masaüstü programına bağlanılamadı.');
  });
});
