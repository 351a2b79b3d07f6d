import { describe, expect, it, vi } from 'vitest';

import { surumCoz, surumDahaYeniMi, yeniSurumVarMi } from './surumKontrolu';

describe('surumCoz and surumDahaYeniMi against 1.0.32', () => {
  const bu = surumCoz('1.0.32')!;
  it.each([
    ['1.0.33', '1.0.33'],
    ['1.0.32', null],
    ['1.0.32.0', null],
    ['1.0.32.1', '1.0.32.1'],
    ['1.1', '1.1'],
    ['1.00.040', '1.0.40'],
    ['v1.0.40', null],
    ['1.0.40-beta', null],
    ['1', null],
    ['1.0.0.0.1', null],
    ['1.0.1234567', null],
    [' 1.0.40 ', '1.0.40'],
    ['0.9.99', null],
    [40, null],
  ])('feed %j → %j', (feed, beklenen) => {
    const v = surumCoz(feed);
    expect(v && surumDahaYeniMi(v, bu) ? v.join('.') : null).toBe(beklenen);
  });
});

describe('yeniSurumVarMi', () => {
  const yanit = (durum: number, govde: string) => new Response(govde, { status: durum });
  it.each([
    [200, '{"surum":"1.0.33"}', '1.0.33'],
    [404, '{"surum":"1.0.33"}', null],
    [500, '', null],
    [200, 'değil', null],
    [200, '{}', null],
    [200, `{"surum":"1.0.33","x":"${'a'.repeat(70_000)}"}`, null],
  ])('status %i body %j → %j', async (durum, govde, beklenen) => {
    const getir = vi.fn(async () => yanit(durum, govde));
    expect(await yeniSurumVarMi('1.0.32', getir as unknown as typeof fetch, 'https://s.ornek.com')).toBe(beklenen);
    expect(getir).toHaveBeenCalledWith('https://s.ornek.com/surum.json', expect.objectContaining({ cache: 'no-store', credentials: 'omit' }));
  });

  it('makes no request without an address or with an unreadable current version', async () => {
    const getir = vi.fn();
    expect(await yeniSurumVarMi('1.0.32', getir, '')).toBeNull();
    expect(await yeniSurumVarMi('bilinmiyor', getir, 'https://s.ornek.com')).toBeNull();
    expect(getir).not.toHaveBeenCalled();
  });

  it('a failed request answers nothing', async () => {
    const getir = vi.fn(async () => {
      throw new TypeError('Failed to fetch');
    });
    expect(await yeniSurumVarMi('1.0.32', getir as unknown as typeof fetch, 'https://s.ornek.com')).toBeNull();
  });
});
