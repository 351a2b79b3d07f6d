import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import fontkit from '@pdf-lib/fontkit';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { VarlikKitapligi } from '../sources/varlikKitapligi';
import { cffDizini, cffOkuyucu, cffSozlugu } from './cff';
import { bilesikGlif, glifliYaziTipi, kareGlif } from './sinama/sfntYazici';
import {
  alanYaziTipi,
  ekVdpYaziTipleri,
  eksikHarfler,
  fontkitYaziTipi,
  os2Izinleri,
  sistemAileleri,
  sistemYaziTipleri,
  sistemYazilari,
  sistemYazisiVarMi,
  vdpYaziTipleri,
  yaziOlcer,
  yaziOrtaminiAyarla,
  yaziTipiBaytlari,
  yaziTipiBiciminiDenetle,
  yaziTipiGruplari,
  yaziTipiKaynakAnahtari,
  yerlesikYaziTipiDosyalari,
  yuklenenYaziTipiniDenetle,
  type SistemYaziTipi,
} from './vdpYaziTipleri';

const DEJAVU = new Uint8Array(readFileSync(join(import.meta.dirname, '../public/vdp/DejaVuSans.ttf')));

/** A copy of DejaVu Sans with OS/2's version and fsType replaced. */
function os2Yamali(surum: number, fsType: number): Uint8Array {
  const b = DEJAVU.slice();
  const g = new DataView(b.buffer);
  for (let i = 0; i < g.getUint16(4); i++) {
    const r = 12 + 16 * i;
    if (String.fromCharCode(b[r], b[r + 1], b[r + 2], b[r + 3]) === 'OS/2') {
      const k = g.getUint32(r + 8);
      g.setUint16(k, surum);
      g.setUint16(k + 8, fsType);
    }
  }
  return b;
}

function tabloKaydi(b: Uint8Array, etiket: string): number {
  const g = new DataView(b.buffer, b.byteOffset);
  for (let i = 0; i < g.getUint16(4); i++) {
    const r = 12 + 16 * i;
    if (String.fromCharCode(b[r], b[r + 1], b[r + 2], b[r + 3]) === etiket) return r;
  }
  throw new Error(`${etiket} yok`);
}

/** A copy with one table's tag renamed, so that readers no longer find it. */
function tabloAdiniDegistir(b0: Uint8Array, etiket: string, yeni: string): Uint8Array {
  const b = b0.slice();
  const r = tabloKaydi(b, etiket);
  for (let i = 0; i < 4; i++) b[r + i] = yeni.charCodeAt(i);
  return b;
}

function tabloBoyunuDegistir(b0: Uint8Array, etiket: string, boy: number): Uint8Array {
  const b = b0.slice();
  new DataView(b.buffer).setUint32(tabloKaydi(b, etiket) + 12, boy);
  return b;
}

/** A copy whose CFF program's CharStrings INDEX says it holds no charstring. */
function cffCizimleriniBosalt(b0: Uint8Array): Uint8Array {
  const b = b0.slice();
  const g = new DataView(b.buffer);
  const cff = g.getUint32(tabloKaydi(b, 'CFF ') + 8);
  const o = cffOkuyucu(b.subarray(cff));
  const adlar = cffDizini(o, o.bayt(2));
  const ust = cffSozlugu(cffDizini(o, adlar.son).parca(0));
  g.setUint16(cff + ust.get(17)![0], 0);
  return b;
}

afterEach(() => yaziOrtaminiAyarla());

describe('catalogue', () => {
  it('has 276 rows in five groups and 443 distinct files below the font folder', () => {
    expect(vdpYaziTipleri).toHaveLength(276);
    expect(ekVdpYaziTipleri).toHaveLength(266);
    const sayilar = yaziTipiGruplari.map((g) => vdpYaziTipleri.filter((r) => r.grup === g).length);
    expect(sayilar).toEqual([93, 58, 67, 38, 20]);
    expect(yerlesikYaziTipiDosyalari.size).toBe(443);
    expect(new Set(vdpYaziTipleri.map((r) => r.id)).size).toBe(276);
  });

  it('builds the further rows by one rule and keeps the catalogue order', () => {
    const exo = vdpYaziTipleri.find((r) => r.id === 'exo-2')!;
    expect(exo).toEqual({ id: 'exo-2', ad: 'Exo 2', grup: 'Yalın', dosyalar: ['vdp/k/Exo2-Regular.ttf', 'vdp/k/Exo2-Bold.ttf', '', ''] });
    expect(vdpYaziTipleri.find((r) => r.id === 'm-plus-1p')!.dosyalar[0]).toBe('vdp/k/MPLUS1p-Regular.ttf');
    expect(vdpYaziTipleri.find((r) => r.id === 'varela-round')!.dosyalar[1]).toBe('');
    const yalin = vdpYaziTipleri.filter((r) => r.grup === 'Yalın').map((r) => r.ad);
    expect(yalin.slice(yalin.indexOf('Sarabun'), yalin.indexOf('Sarabun') + 4)).toEqual(['Sarabun', 'Varela Round', 'Comfortaa', 'Questrial']);
    expect(yalin.slice(yalin.indexOf('Mukta'), yalin.indexOf('Mukta') + 3)).toEqual(['Mukta', 'Alata', 'Didact Gothic']);
    const mono = vdpYaziTipleri.find((r) => r.id === 'dejavu-mono')!;
    expect(mono.dosyalar[3]).toBe('vdp/DejaVuSansMono-BoldOblique.ttf');
  });
});

describe('alanYaziTipi', () => {
  it.each([
    ['Inter bold italic: the bold file, slanted', { font: 'inter', bold: true, italic: true }, { tur: 'dosya', yol: 'vdp/Inter-Bold.ttf' }, false, true],
    ['Pacifico bold: the regular file, emboldened', { font: 'pacifico', bold: true }, { tur: 'dosya', yol: 'vdp/k/Pacifico-Regular.ttf' }, true, false],
    ['DejaVu italic: the oblique file', { font: 'dejavu-sans', italic: true }, { tur: 'dosya', yol: 'vdp/DejaVuSans-Oblique.ttf' }, false, false],
    ['DejaVu regular: the asset', { font: 'dejavu-sans' }, { tur: 'dejavu', kalin: false }, false, false],
    ['no font: DejaVu', {}, { tur: 'dejavu', kalin: false }, false, false],
    ['unknown id: DejaVu bold', { font: 'yok-boyle', bold: 1 }, { tur: 'dejavu', kalin: true }, false, false],
    ['uploaded', { font: 'yuklu:harf.ttf', bold: true }, { tur: 'yuklu', anahtar: 'harf.ttf' }, true, false],
    ['installed, list not yet here', { font: 'sistem:Ubuntu', italic: true }, { tur: 'sistem', dosya: '', ad: 'Ubuntu' }, false, true],
  ])('%s', (_ad, alan, kaynak, sahteKalin, sahteItalik) => {
    const y = alanYaziTipi(alan);
    expect(y.kaynak).toEqual(kaynak);
    expect([y.sahteKalin, y.sahteItalik]).toEqual([sahteKalin, sahteItalik]);
  });
});

describe('installed families', () => {
  const y = (dosya: string, aile: string, kalin: boolean, italik: boolean, agirlik: number): SistemYaziTipi => ({ dosya, aile, kalin, italik, agirlik });

  it('picks the weight nearest 700 for bold, the first of a tie, and fills the regular slot', () => {
    const satirlar = sistemAileleri([
      y('s:z-600.ttf', 'Zeta', true, false, 600),
      y('s:z-800.ttf', 'Zeta', true, false, 800),
      y('s:z-400.ttf', 'Zeta', false, false, 400),
      y('s:z-300.ttf', 'Zeta', false, false, 300),
      y('s:c-i.ttf', 'Çizgi', false, true, 400),
      y('s:a.ttf', 'Ayna', false, false, 400),
    ]);
    expect(satirlar.map((s) => s.ad)).toEqual(['Ayna', 'Çizgi', 'Zeta']);
    expect(satirlar[2].dosyalar).toEqual(['s:z-400.ttf', 's:z-600.ttf', '', '']);
    expect(satirlar[1].dosyalar).toEqual(['s:c-i.ttf', '', 's:c-i.ttf', '']);
    expect(satirlar[1]).toMatchObject({ id: 'sistem:Çizgi', grup: 'Bilgisayarındakiler' });
  });

  it('registers the families when the list arrives, asks once, and answers null outside the host', async () => {
    expect(await sistemYaziTipleri()).toBeNull();
    const komut = vi.fn(async () => ({ yazilar: [y('k:u.ttf', 'Ubuntu', false, false, 400), y('k:ub.ttf', 'Ubuntu', true, false, 700)], eksikHarf: 0, izinsiz: 0, okunamayan: 0 }));
    yaziOrtaminiAyarla({ masaustu: () => true, komut: komut as never });
    const [a, b] = await Promise.all([sistemYaziTipleri(), sistemYaziTipleri()]);
    expect(a).toBe(b);
    expect(komut).toHaveBeenCalledTimes(1);
    expect(sistemYazisiVarMi('sistem:Ubuntu')).toBe(true);
    expect(sistemYazilari()).toHaveLength(1);
    expect(alanYaziTipi({ font: 'sistem:Ubuntu', bold: true }).kaynak).toEqual({ tur: 'sistem', dosya: 'k:ub.ttf', ad: 'Ubuntu' });
  });

  it('forgets a failed list call and loads installed bytes through the host', async () => {
    let kez = 0;
    const komut = vi.fn(async (ad: string, arg?: Record<string, unknown>) => {
      if (ad === 'sistem_yazi_tipleri') {
        if (kez++ === 0) throw new Error('Yazı tipleri okunamadı.');
        return { yazilar: [], eksikHarf: 0, izinsiz: 0, okunamayan: 0 };
      }
      expect(arg).toEqual({ dosya: 'k:u.ttf' });
      return new Uint8Array([1, 2, 3]);
    });
    yaziOrtaminiAyarla({ masaustu: () => true, komut: komut as never });
    await expect(sistemYaziTipleri()).rejects.toThrow('Yazı tipleri okunamadı.');
    await expect(sistemYaziTipleri()).resolves.toMatchObject({ yazilar: [] });
    expect(await yaziTipiBaytlari({ tur: 'sistem', dosya: 'k:u.ttf', ad: 'U' })).toEqual(new Uint8Array([1, 2, 3]));
    await yaziTipiBaytlari({ tur: 'sistem', dosya: 'k:u.ttf', ad: 'U' });
    expect(komut.mock.calls.filter(([a]) => a === 'sistem_yazi_tipi')).toHaveLength(1);
  });
});

describe('loading and measuring', () => {
  it('keys every source kind', () => {
    expect(yaziTipiKaynakAnahtari({ tur: 'dosya', yol: 'vdp/x.ttf' })).toBe('d:vdp/x.ttf');
    expect(yaziTipiKaynakAnahtari({ tur: 'dejavu', kalin: true })).toBe('dejavu:1');
    expect(yaziTipiKaynakAnahtari({ tur: 'sistem', dosya: 'k:a.ttf', ad: 'A' })).toBe('s:k:a.ttf');
    expect(yaziTipiKaynakAnahtari({ tur: 'sistem', dosya: '', ad: 'A' })).toBe('s:?A');
    expect(yaziTipiKaynakAnahtari({ tur: 'yuklu', anahtar: 'a.ttf' })).toBe('y:a.ttf');
  });

  it('refuses what it cannot load with its sentence', async () => {
    await expect(yaziTipiBaytlari({ tur: 'yuklu', anahtar: 'yok.ttf' }, new VarlikKitapligi())).rejects.toThrow('yüklenen yazı tipi bu işte yok (yok.ttf)');
    await expect(yaziTipiBaytlari({ tur: 'sistem', dosya: '', ad: 'Ubuntu' })).rejects.toThrow('"Ubuntu" yazı tipi bu bilgisayarda kurulu değil');
    await expect(yaziTipiBaytlari({ tur: 'dosya', yol: '../../etc/passwd' })).rejects.toThrow('../../etc/passwd yerleşik yazı tipi değil');
  });

  it('fetches a library file once, retries after a failure and measures at 1 pt in millimetres', async () => {
    let kez = 0;
    const dosya = vi.fn(async () => {
      if (kez++ === 0) throw new Error('ağ yok');
      return DEJAVU;
    });
    yaziOrtaminiAyarla({ dosya, dejavu: async () => DEJAVU });
    const k = { tur: 'dosya', yol: 'vdp/DejaVuSans-Oblique.ttf' } as const;
    await expect(yaziTipiBaytlari(k)).rejects.toThrow('ağ yok');
    const [a, b] = await Promise.all([fontkitYaziTipi(k), fontkitYaziTipi(k)]);
    expect(a).toBe(b);
    expect(dosya).toHaveBeenCalledTimes(2);
    const olc = await yaziOlcer({ tur: 'dejavu', kalin: false });
    // DejaVu Sans: "H" is 1540 of 2048 units.
    expect(olc('HH')).toBeCloseTo(((2 * 1540) / 2048) * (25.4 / 72), 6);
  });

  it('parses an uploaded font again when a file of another size replaces it', async () => {
    const kitaplik = new VarlikKitapligi();
    kitaplik.add({ key: 'a.ttf', name: 'a.ttf', kind: 'font', bytes: DEJAVU });
    const k = { tur: 'yuklu', anahtar: 'a.ttf' } as const;
    const ilk = await fontkitYaziTipi(k, kitaplik);
    expect(await fontkitYaziTipi(k, kitaplik)).toBe(ilk);
    const uzun = new Uint8Array(DEJAVU.length + 4);
    uzun.set(DEJAVU);
    kitaplik.add({ key: 'a.ttf', name: 'a.ttf', kind: 'font', bytes: uzun });
    expect(await fontkitYaziTipi(k, kitaplik)).not.toBe(ilk);
  });
});

describe('eksikHarfler', () => {
  it('lists only characters the font lacks, once, never blanks or tabs', () => {
    const yok = new Set(['ç'.codePointAt(0)!, 'ş'.codePointAt(0)!]);
    expect(eksikHarfler('a \tç', (k) => !yok.has(k))).toEqual(['ç']);
    expect(eksikHarfler('şaçş\u00a0\u2003ç\n', (k) => !yok.has(k))).toEqual(['ş', 'ç']);
    expect(eksikHarfler('\u0085\u007f', () => false)).toEqual([]);
  });
});

describe('uploaded font checks', () => {
  it.each([
    ['TrueType', [0, 1, 0, 0], { ok: true }],
    ['OpenType CFF', [0x4f, 0x54, 0x54, 0x4f], { ok: true }],
    ['collection', [0x74, 0x74, 0x63, 0x66], { ok: false, sebep: 'yazı tipi koleksiyonu (.ttc); içinden tek yazı tipini .ttf olarak kaydet' }],
    ['.woff', [0x77, 0x4f, 0x46, 0x46], { ok: false, sebep: 'web yazı tipi (.woff); .ttf ya da .otf yükle' }],
    ['.woff2', [0x77, 0x4f, 0x46, 0x32], { ok: false, sebep: 'web yazı tipi (.woff); .ttf ya da .otf yükle' }],
    ['text', [0x25, 0x50, 0x44, 0x46], { ok: false, sebep: 'TTF ya da OTF yazı tipi değil' }],
  ])('form: %s', (_ad, bas, beklenen) => {
    expect(yaziTipiBiciminiDenetle(new Uint8Array([...bas, 0, 0, 0, 0]))).toEqual(beklenen);
  });

  it.each([
    [4, 0x0000, { ad: 'DejaVu Sans' }],
    [4, 0x0008, { ad: 'DejaVu Sans' }],
    [1, 0x0006, { ad: 'DejaVu Sans' }],
    [4, 0x0002, { hata: 'lisansı PDF’e gömülmesine izin vermiyor (kısıtlı yazı tipi); baskı dosyasında kullanılamaz' }],
    [1, 0x0002, { hata: 'lisansı PDF’e gömülmesine izin vermiyor (kısıtlı yazı tipi); baskı dosyasında kullanılamaz' }],
    [4, 0x0100, { hata: 'lisansı alt küme gömmeye izin vermiyor; baskı dosyasında kullanılamaz' }],
    [4, 0x0200, { hata: 'yazı tipinin lisansı yalnız bit eşlem gömmeye izin veriyor' }],
    [1, 0x0100, { ad: 'DejaVu Sans' }],
  ])('licence: OS/2 version %i, fsType %i', (surum, fsType, beklenen) => {
    const b = os2Yamali(surum, fsType);
    expect(os2Izinleri(b)).toMatchObject({ surum, fsType });
    expect(yuklenenYaziTipiniDenetle(b)).toEqual(beklenen);
  });

  it('refuses a damaged file', () => {
    expect(yuklenenYaziTipiniDenetle(DEJAVU.slice(0, 200))).toEqual({ hata: 'yazı tipi okunamadı (dosya bozuk olabilir)' });
  });

  // fontkit opens these files and only fails when it draws a letter (or draws it blank), which the
  // check must foresee.
  const OTF = new Uint8Array(readFileSync(join(import.meta.dirname, '../../tests/fixtures/yazi-tipleri/cff.otf')));
  const cizimler = (b: Uint8Array) => fontkit.create(b).layout('Ağ').glyphs.map((g) => g.path.toSVG().length);
  it.each([
    ['TrueType without loca', tabloAdiniDegistir(DEJAVU, 'loca', 'xloc'), 'hata', 'Yazı tipinde harf çizimlerinin yer tablosu (loca) yok; dosya eksik ya da bozuk'],
    ['TrueType with loca cut short', tabloBoyunuDegistir(DEJAVU, 'loca', 64), 'boş', 'Yazı tipinin harf çizimi yer tablosu (loca) bozuk; dosya eksik ya da bozuk'],
    ['TrueType without glyf', tabloAdiniDegistir(DEJAVU, 'glyf', 'xgly'), 'hata', 'Yazı tipi dosyası bozuk ya da tanınmıyor'],
    ['OpenType without its CFF program', tabloAdiniDegistir(OTF, 'CFF ', 'xCFF'), 'hata', 'Yazı tipi dosyası bozuk ya da tanınmıyor'],
    ['OpenType whose CFF program has no charstrings', cffCizimleriniBosalt(OTF), 'hata', 'CFF yazı tipi verisi bozuk (harf çizimi yok)'],
  ])('refuses %s', (_ad, b, cizim, hata) => {
    if (cizim === 'hata') expect(() => cizimler(b)).toThrow();
    else expect(cizimler(b)).toEqual([0, 0]);
    expect(yuklenenYaziTipiniDenetle(b)).toEqual({ hata });
  });

  // Composite glyphs that hold themselves: fontkit opens the file and runs out of stack on drawing.
  const BOS = new Uint8Array(0);
  it.each([
    ['a glyph that holds itself', glifliYaziTipi('Kirik-Regular', [BOS, kareGlif(), bilesikGlif([2])]), 'Yazı tipinin 2. harfi kendi kendini içeriyor (bileşik harflerde döngü); dosya bozuk'],
    ['every glyph past the end of glyf', glifliYaziTipi('Kirik-Regular', [BOS, kareGlif(), kareGlif()], [0, 9000, 9000, 9000]), 'Yazı tipinin harf çizimi yer tablosu (loca) bozuk; dosya eksik ya da bozuk'],
  ])('refuses an upload with %s', (_ad, b, hata) => {
    expect(yuklenenYaziTipiniDenetle(b)).toEqual({ hata });
  });

  it('fontkit itself would draw the self-holding glyph into a stack overflow', () => {
    const b = glifliYaziTipi('Kirik-Regular', [BOS, kareGlif(), bilesikGlif([2])]);
    expect(() => fontkit.create(b).getGlyph(2).path).toThrow(/call stack/);
    expect(fontkit.create(glifliYaziTipi('Saglam-Regular', [BOS, kareGlif(), bilesikGlif([1])])).getGlyph(2).path.toSVG().length).toBeGreaterThan(0);
  });

  it('an installed or stored font whose outlines cannot be read is refused before it is parsed', async () => {
    const kirik = glifliYaziTipi('Kirik-Regular', [BOS, kareGlif(), bilesikGlif([2])]);
    const kitaplik = new VarlikKitapligi();
    kitaplik.add({ key: 'k.ttf', name: 'Kirik Regular', kind: 'font', bytes: kirik });
    await expect(fontkitYaziTipi({ tur: 'yuklu', anahtar: 'k.ttf' }, kitaplik)).rejects.toThrow(
      'Yazı tipinin 2. harfi kendi kendini içeriyor (bileşik harflerde döngü); dosya bozuk',
    );
    yaziOrtaminiAyarla({ masaustu: () => true, komut: async <T,>() => kirik as T });
    await expect(yaziOlcer({ tur: 'sistem', dosya: 'w:kirik.ttf', ad: 'Kirik' })).rejects.toThrow(/kendi kendini içeriyor/);
  });

  it('accepts a sound CFF OpenType file', () => {
    expect(cizimler(OTF).every((n) => n > 0)).toBe(true);
    expect(yuklenenYaziTipiniDenetle(OTF)).toEqual({ ad: 'Deneme Cff Bold' });
  });
});
