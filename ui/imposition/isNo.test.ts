import { describe, expect, it } from 'vitest';
import { BellekDeposu } from './depolama';
import {
  BarkodOkuyucu,
  IS_NO_SAYAC_ANAHTARI,
  isNoAtamasi,
  isNoBicimle,
  isNoCoz,
  isNoGecerliMi,
  isNolariAta,
  isNoRakamlari,
  isNoSayaclariniOku,
  metindenIsNo,
} from './isNo';

const yerel = (yil: number, ay: number, gun: number, saat = 12) => new Date(yil, ay - 1, gun, saat).getTime();

describe('the number’s form', () => {
  it.each([
    [2026, 42, '2026-0042'],
    [2026, 10000, '2026-10000'],
    [2026, 123456, '2026-123456'],
  ])('isNoBicimle(%d, %d) = %s', (yil, sira, beklenen) => {
    expect(isNoBicimle(yil, sira)).toBe(beklenen);
  });

  it.each([
    ['2026-0042', true],
    ['2026-10000', true],
    ['2099-123456', true],
    ['2026-042', false],
    ['2026-1234567', false],
    ['1999-0042', false],
    ['2100-0042', false],
    [' 2026-0042', false],
    ['2026/0042', false],
    [20260042, false],
    [null, false],
  ])('isNoGecerliMi(%j) = %s', (v, beklenen) => {
    expect(isNoGecerliMi(v)).toBe(beklenen);
  });

  it('parses and strips to digits', () => {
    expect(isNoCoz('2026-0042')).toEqual({ yil: 2026, sira: 42 });
    expect(isNoCoz(undefined)).toBeNull();
    expect(isNoCoz('2026-42')).toBeNull();
    expect(isNoRakamlari('2026-0042')).toBe('20260042');
  });
});

describe('metindenIsNo', () => {
  it.each([
    ['İş no: 2026-0042', '2026-0042'],
    ['2026/0042', '2026-0042'],
    ['20260042', '2026-0042'],
    ['202600420003', '2026-0042'], // the job barcode of the third sheet
    ['2026-000042', '2026-0042'],
    ['2026-10000', '2026-10000'],
    ['x2026 123456y', '2026-123456'],
    ['2026123', null],
    ['12026-0042', null],
    ['2026--0042', null],
    ['2026-1234567', null],
    ['', null],
    [undefined, null],
    ['iş 2025-0001 ve 2026-0002', '2025-0001'],
  ])('%j gives %s', (metin, beklenen) => {
    expect(metindenIsNo(metin)).toBe(beklenen);
  });
});

describe('isNoAtamasi', () => {
  const simdi = yerel(2026, 6, 1);

  it('continues after the highest number of the year', () => {
    const { atanan, sayac } = isNoAtamasi(
      [
        { id: 'a', created: yerel(2026, 1, 5), no: '2026-0007' },
        { id: 'b', created: yerel(2026, 1, 6), no: '2026-0003' },
        { id: 'yeni', created: yerel(2026, 3, 1) },
      ],
      {},
      simdi,
    );
    expect([...atanan]).toEqual([['yeni', '2026-0008']]);
    expect(sayac).toEqual({ '2026': 8 });
  });

  it('lets the first of two equal numbers keep it', () => {
    const { atanan } = isNoAtamasi(
      [
        { id: 'a', created: simdi, no: '2026-0005' },
        { id: 'b', created: simdi - 1, no: '2026-0005' },
      ],
      {},
      simdi,
    );
    expect([...atanan]).toEqual([['b', '2026-0006']]);
  });

  it('numbers by the local year of creation, now for a job without one', () => {
    const { atanan, sayac } = isNoAtamasi(
      [
        { id: 'aralik', created: yerel(2025, 12, 31, 23) },
        { id: 'yok', created: 0 },
        { id: 'bozuk', created: Number.NaN },
      ],
      {},
      yerel(2026, 1, 2),
    );
    expect(atanan.get('aralik')).toBe('2025-0001');
    expect(atanan.get('bozuk')).toBe('2026-0001'); // both count as created at 0: ties by id
    expect(atanan.get('yok')).toBe('2026-0002');
    expect(sayac).toEqual({ '2025': 1, '2026': 2 });
  });

  it('never reuses a number: counters and existing numbers both count', () => {
    const { atanan } = isNoAtamasi([{ id: 'var', created: simdi, no: '2026-0004' }, { id: 'yeni', created: simdi }], { '2026': 3 }, simdi);
    expect(atanan.get('yeni')).toBe('2026-0005');
    const ikinci = isNoAtamasi([{ id: 'yeni', created: simdi }], { '2026': 9 }, simdi);
    expect(ikinci.atanan.get('yeni')).toBe('2026-0010');
  });

  it('steps past numbers that are taken and sorts the jobs to number', () => {
    const { atanan } = isNoAtamasi(
      [
        { id: 'z', created: yerel(2026, 2, 1), no: 'eski' },
        { id: 'x', created: yerel(2026, 1, 1) },
        { id: 'y', created: yerel(2026, 1, 1) },
        { id: 'sonraki', created: yerel(2026, 1, 1), no: '2026-0002' },
      ],
      { '2026': 0 },
      simdi,
    );
    expect(Object.fromEntries(atanan)).toEqual({ x: '2026-0003', y: '2026-0004', z: '2026-0005' });
  });

  it('treats counter values that are not numbers as 0 and raises counters without assigning', () => {
    const { atanan, sayac } = isNoAtamasi([{ id: 'a', created: simdi, no: '2026-0002' }], { '2026': 'x', '2025': -4 }, simdi);
    expect(atanan.size).toBe(0);
    expect(sayac).toEqual({ '2026': 2, '2025': 0 });
  });
});

describe('counters in storage', () => {
  it('reads damaged counters as none', () => {
    for (const ham of ['{bozuk', 'null', '[1,2]', '"x"']) {
      expect(isNoSayaclariniOku(new BellekDeposu({ [IS_NO_SAYAC_ANAHTARI]: ham }))).toEqual({});
    }
    const kapali = new BellekDeposu();
    kapali.okumaHatasi = new Error('kapalı');
    expect(isNoSayaclariniOku(kapali)).toEqual({});
  });

  it('stores the counters only when a number was assigned', () => {
    const depo = new BellekDeposu({ [IS_NO_SAYAC_ANAHTARI]: '{"2026":3}' });
    const simdi = yerel(2026, 5, 5);
    expect(isNolariAta([{ id: 'a', created: simdi, no: '2026-0009' }], depo, simdi).size).toBe(0);
    expect(depo.kayitlar.get(IS_NO_SAYAC_ANAHTARI)).toBe('{"2026":3}');
    expect(Object.fromEntries(isNolariAta([{ id: 'a', created: simdi, no: '2026-0009' }, { id: 'b', created: simdi }], depo, simdi))).toEqual({
      b: '2026-0010',
    });
    expect(JSON.parse(depo.kayitlar.get(IS_NO_SAYAC_ANAHTARI)!)).toEqual({ '2026': 10 });
  });

  it('ignores a refused counter write', () => {
    const depo = new BellekDeposu();
    depo.yazmaHatasi = new Error('dolu');
    const simdi = yerel(2026, 5, 5);
    expect(isNolariAta([{ id: 'a', created: simdi }], depo, simdi).get('a')).toBe('2026-0001');
  });
});

describe('BarkodOkuyucu', () => {
  const tara = (okuyucu: BarkodOkuyucu, metin: string, basla: number, aralik: number) => {
    let t = basla;
    let sonuc: string | null = null;
    for (const tus of [...metin, 'Enter']) {
      sonuc = okuyucu.tus(tus, t);
      t += aralik;
    }
    return sonuc;
  };

  it('reads a scan of ten keys 5 ms apart and ignores the same keys typed by hand', () => {
    expect(tara(new BarkodOkuyucu(), '2026-0042', 1000, 5)).toBe('2026-0042');
    expect(tara(new BarkodOkuyucu(), '2026-0042', 1000, 60)).toBeNull();
    expect(tara(new BarkodOkuyucu(), '202600420003', 1000, 5)).toBe('2026-0042');
  });

  it('needs six fast keys before it reads the burst', () => {
    const o = new BarkodOkuyucu();
    [...'2026004'].forEach((k, i) => o.tus(k, 100 + i * 5));
    expect(o.hizli).toBe(6);
    o.tampon = '20260042';
    o.hizli = 5;
    expect(o.bitir()).toBeNull();
    o.tampon = '20260042';
    o.hizli = 6;
    expect(o.bitir()).toBe('2026-0042');
    expect(o).toMatchObject({ tampon: '', hizli: 0, son: 130 });
  });

  it('clears the burst on Shift, a held key and a gap', () => {
    const o = new BarkodOkuyucu();
    [...'2026'].forEach((k, i) => o.tus(k, i * 5));
    expect(o.tus('Shift', 20)).toBeNull();
    expect(o).toMatchObject({ tampon: '', hizli: 0, son: 0 });
    [...'2026'].forEach((k, i) => o.tus(k, 100 + i * 5));
    o.tus('0', 120, true);
    expect(o).toMatchObject({ tampon: '', hizli: 0, son: 0 });
    [...'2026'].forEach((k, i) => o.tus(k, 200 + i * 5));
    o.tus('0', 300);
    expect(o).toMatchObject({ tampon: '0', hizli: 0, son: 300 });
  });

  it('tells the caller to swallow keys of a running burst', () => {
    const o = new BarkodOkuyucu();
    o.tus('2', 1000);
    o.tus('0', 1005);
    expect(o.okuyucuMu(1010)).toBe(false);
    o.tus('2', 1010);
    expect(o.okuyucuMu(1015)).toBe(true);
    expect(o.okuyucuMu(1061)).toBe(false);
  });

  it('takes its times from the injected clock', () => {
    let saat = 0;
    const o = new BarkodOkuyucu(50, () => saat);
    let sonuc: string | null = null;
    for (const k of [...'2026-0042', 'Enter']) {
      sonuc = o.tus(k);
      saat += 4;
    }
    expect(sonuc).toBe('2026-0042');
    expect(o.aralik).toBe(50);
  });
});
