import { PDFDocument } from 'pdf-lib';
import { afterEach, describe, expect, it } from 'vitest';

import { gsEkle, resimEkle, sayfaEkle } from '../preflight/sinama/pdfKurucu';
import { hazirlayiciOlustur } from './kaynakHazirligi';
import { LruOnbellek } from './lruOnbellek';
import {
  kaynakDenetimTaramasi,
  kaynakKarisimVeYaziTaramasi,
  kaynakOverprintTaramasi,
  kaynakSaydamlikTaramasi,
  kaynakYaziTipiTaramasi,
} from './kaynakTaramalari';
import { hazirlayiciyiAyarla } from '../export/hazirlayici';
import { abcYaziTipi } from '../fonts-vdp/sinama/sfntYazici';
import { yaziOrtaminiAyarla } from '../fonts-vdp/vdpYaziTipleri';
import { secilenYaziTipiniEkle, secilenYaziTipleri } from '../preflight/secilenYaziTipleri';

async function kaynak(): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  const im = resimEkle(doc, { g: 100, y: 100 });
  sayfaEkle(doc, '/GS gs 1 g 0 0 10 10 re f q 72 0 0 72 0 0 cm /Im Do Q 0.1 w 0 0 m 9 0 l S', {
    ExtGState: { GS: gsEkle(doc, { OP: true, op: true, OPM: 1, ca: 0.5 }) },
    XObject: { Im: im },
  });
  sayfaEkle(doc, '0 0 0 1 k 0 0 5 5 re f');
  return doc.save();
}

afterEach(() => hazirlayiciyiAyarla(undefined));

describe('cached scans of a source', () => {
  it('runs the check scans in order with one progress over three times the pages, once per byte array', async () => {
    hazirlayiciyiAyarla(hazirlayiciOlustur(new LruOnbellek(3)));
    const bytes = await kaynak();
    const adimlar: [number, number][] = [];
    const r = await kaynakDenetimTaramasi(bytes, { ilerleme: (b, t) => adimlar.push([b, t]) });
    expect(adimlar).toEqual([[1, 6], [2, 6], [3, 6], [4, 6], [5, 6], [6, 6]]);
    expect(r.resim?.dusuk[0].ppi).toBeCloseTo(100);
    expect(r.kutu?.sayfalar).toHaveLength(2);
    expect(r.kilCizgi?.adaylar).toHaveLength(1);
    expect(r.zenginSiyah?.adet).toBe(0);
    expect(r.rgb).not.toBeNull();
    expect(await kaynakDenetimTaramasi(bytes)).toBe(r);
    expect(await kaynakDenetimTaramasi(bytes.slice())).not.toBe(r);
  });

  it('keeps no cancelled check; the next call scans again', async () => {
    hazirlayiciyiAyarla(hazirlayiciOlustur(new LruOnbellek(3)));
    const bytes = await kaynak();
    const ac = new AbortController();
    ac.abort();
    await expect(kaynakDenetimTaramasi(bytes, { signal: ac.signal })).rejects.toMatchObject({ name: 'AbortError' });
    expect((await kaynakDenetimTaramasi(bytes)).resim).not.toBeNull();
  });

  it('a second caller does not inherit the first caller’s cancellation', async () => {
    hazirlayiciyiAyarla(hazirlayiciOlustur(new LruOnbellek(3)));
    const bytes = await kaynak();
    const ac = new AbortController();
    const ilk = kaynakDenetimTaramasi(bytes, { signal: ac.signal, birak: async () => undefined });
    const ikinci = kaynakDenetimTaramasi(bytes);
    ac.abort();
    await expect(ilk).rejects.toMatchObject({ name: 'AbortError' });
    expect((await ikinci).resim).not.toBeNull();
  });

  it('caches overprint, transparency and blend space per source', async () => {
    hazirlayiciyiAyarla(hazirlayiciOlustur(new LruOnbellek(3)));
    const bytes = await kaynak();
    const o = await kaynakOverprintTaramasi(bytes);
    expect(o.beyaz).toBe(1);
    expect(await kaynakOverprintTaramasi(bytes)).toBe(o);
    const s = await kaynakSaydamlikTaramasi(bytes);
    const k = await kaynakKarisimVeYaziTaramasi(bytes, s);
    expect(k.karisim?.sayfalar.map((p) => p.sayfaGrubu)).toEqual(['yok']);
    expect(await kaynakKarisimVeYaziTaramasi(bytes)).toBe(k);
  });
});

describe('the font part of the blend-and-font scan', () => {
  /** Two pages: Frutiger-Bold (not embedded, widths of the tiny test font) and Helvetica. */
  async function yaziliKaynak(): Promise<Uint8Array> {
    const doc = await PDFDocument.create();
    const c = doc.context;
    const yazi = (ad: string) =>
      c.register(
        c.obj({
          Type: 'Font',
          Subtype: 'Type1',
          BaseFont: ad,
          FirstChar: 65,
          LastChar: 67,
          Widths: [600, 700, 800],
          Encoding: 'WinAnsiEncoding',
          FontDescriptor: c.register(c.obj({ Type: 'FontDescriptor', FontName: ad, Flags: 32 })),
        }),
      );
    sayfaEkle(doc, 'BT /F1 12 Tf 10 10 Td (ABC) Tj ET', { Font: { F1: yazi('ABCDEF+Frutiger-Bold') } });
    sayfaEkle(doc, 'BT /F2 12 Tf 10 10 Td (CAB) Tj ET', { Font: { F2: yazi('Helvetica') } });
    return doc.save();
  }

  afterEach(() => yaziOrtaminiAyarla());

  /** The host with one installed font file; the commands it was asked are recorded. */
  function bilgisayar(dosya: [string, Uint8Array], ps = 'Frutiger-Bold'): string[] {
    const istenen: string[] = [];
    yaziOrtaminiAyarla({
      masaustu: () => true,
      komut: (async (ad: string, arg?: { dosya?: string }) => {
        istenen.push(arg?.dosya ? `${ad} ${arg.dosya}` : ad);
        if (ad === 'yazi_tipi_adaylari') {
          const [aile, stil] = ps.split('-');
          return { adaylar: [{ dosya: dosya[0], psAdi: ps, aile, stil, tipoAile: '', tipoStil: '', fsType: 0, cizgi: 'glyf', koleksiyon: false }], okunamayan: 0 };
        }
        if (ad === 'sistem_yazi_tipi' && arg?.dosya === dosya[0]) return dosya[1];
        throw new Error('Yazı tipi okunamadı.');
      }) as never,
    });
    return istenen;
  }

  it('finds a missing font on this computer, keeps the pair, and answers the plain font scan from it', async () => {
    hazirlayiciyiAyarla(hazirlayiciOlustur(new LruOnbellek(3)));
    const istenen = bilgisayar(['k:Frutiger-Bold.ttf', abcYaziTipi('Frutiger-Bold')]);
    const bytes = await yaziliKaynak();
    const k = await kaynakKarisimVeYaziTaramasi(bytes);
    // Helvetica is left to the substitution; the host is asked once, and only for the missing font's file.
    expect(k.yazi).toEqual({
      bulunan: [{ ad: 'Frutiger-Bold', dosya: 'k:Frutiger-Bold.ttf', sayfalar: [1], bilgisayar: true }],
      bulunamayan: [],
      okunamayan: 0,
      yedekli: [],
    });
    expect(istenen).toEqual(['yazi_tipi_adaylari', 'sistem_yazi_tipi k:Frutiger-Bold.ttf']);
    expect(await kaynakYaziTipiTaramasi(bytes)).toBe(k.yazi);
    expect(istenen).toHaveLength(2);
  });

  it('says "bu bilgisayarda yok" without a matching file, and finds the font in a file the user chose for the job', async () => {
    hazirlayiciyiAyarla(hazirlayiciOlustur(new LruOnbellek(3)));
    bilgisayar(['k:Univers-Bold.ttf', abcYaziTipi('Univers-Bold')], 'Univers-Bold');
    const bytes = await yaziliKaynak();
    const k = await kaynakKarisimVeYaziTaramasi(bytes);
    expect(k.yazi?.bulunan).toEqual([]);
    expect(k.yazi?.bulunamayan).toEqual([{ ad: 'Frutiger-Bold', sebep: 'bu bilgisayarda yok', secilebilir: true, sayfalar: [1] }]);

    const secilen = secilenYaziTipiniEkle('is-yazi', 'frutiger.ttf', abcYaziTipi('Frutiger-Bold'), 'Frutiger-Bold');
    if (!secilen.tamam) throw new Error(secilen.sebep);
    const t = await kaynakYaziTipiTaramasi(bytes, secilenYaziTipleri('is-yazi'));
    expect(t?.bulunan).toEqual([{ ad: 'Frutiger-Bold', dosya: secilen.yazi.aday.dosya, sayfalar: [1], bilgisayar: false, secilen: true }]);
    expect(t?.bulunamayan).toEqual([]);
    // The scan with chosen files is not kept: the plain one still answers the stored pair.
    expect(await kaynakYaziTipiTaramasi(bytes)).toBe(k.yazi);
  });

  it('outside the host the library alone answers; a cancelled scan keeps nothing', async () => {
    hazirlayiciyiAyarla(hazirlayiciOlustur(new LruOnbellek(3)));
    const bytes = await yaziliKaynak();
    const ac = new AbortController();
    ac.abort();
    await expect(kaynakKarisimVeYaziTaramasi(bytes, null, { signal: ac.signal })).rejects.toMatchObject({ name: 'AbortError', message: 'Tarama durduruldu.' });
    const k = await kaynakKarisimVeYaziTaramasi(bytes);
    expect(k.yazi?.bulunamayan.map((y) => [y.ad, y.sebep])).toEqual([['Frutiger-Bold', 'kitaplıkta yok']]);
  });
});
