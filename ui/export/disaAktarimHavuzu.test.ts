import { afterEach, describe, expect, it, vi } from 'vitest';
import { duzen } from '../imposition/tabakaSinama';
import { disaAktarIscisiGirisi, ILERLEME_TEKRARI, isciKurulumunuUnut } from './disaAktarIscisiGirisi';
import {
  DISA_AKTARIM_SESSIZLIK_MS,
  DisaAktarimIscisiHatasi,
  disaAktarimIsciSayisi,
  isciyleDisaAktarilabilir,
  iscilerleDisaAktar,
  kurIletisiVeAktarim,
  type IsciBenzeri,
} from './disaAktarimHavuzu';
import { ISCI_ACILAMADI, ISCI_ILETISI_OKUNAMADI, ISCI_YANIT_VERMEDI, KURULMADAN_IS, type IsciYaniti, type IsciyeIleti } from './disaAktarimIletileri';
import { ElleSaat } from '../sources/sinama/elleSaat';
import { VarlikKitapligi } from '../sources/varlikKitapligi';
import { ciktiKancalariniAyarla } from './kancalar';
import { sinamaKaynagi } from './sinama/kaynakPdf';
import { tabakaPdfiOlustur } from './tabakaPdfi';

describe('disaAktarimIsciSayisi', () => {
  it.each([
    ['8 cores, 6,000 MB free, 200 MB source, 12 parts', { parca: 12, cekirdek: 8, kaynakMB: 200, bosBellekMB: 6000 }, 4],
    ['one processor', { parca: 12, cekirdek: 1, kaynakMB: 1, bosBellekMB: 60000 }, 1],
    ['no free memory', { parca: 12, cekirdek: 8, kaynakMB: 1, bosBellekMB: 0 }, 0],
    ['a budget below the need', { parca: 12, cekirdek: 8, kaynakMB: 500, bosBellekMB: 2000 }, 0],
    ['no memory figures: budget 1,024 MB', { parca: 12, cekirdek: 16, kaynakMB: 0 }, 6],
    ['total only: a quarter of it', { parca: 12, cekirdek: 16, kaynakMB: 50, toplamBellekMB: 8000 }, 6],
    ['fewer parts than workers', { parca: 2, cekirdek: 16, kaynakMB: 1, bosBellekMB: 60000 }, 2],
  ])('%s', (_ad, g, beklenen) => {
    expect(disaAktarimIsciSayisi(g)).toBe(beklenen);
  });
});

describe('isciyleDisaAktarilabilir', () => {
  const c = duzen(1, 85, 55);
  it.each([
    ['no worker facility', c, false, false],
    ['a plain job', c, true, true],
    ['a field in a system font', { ...c, vdp: { ...c.vdp, enabled: true, fields: [{ font: 'dejavu-sans' }, { font: 'sistem:Arial' }] } }, true, false],
    ['a system font with variable data off', { ...c, vdp: { ...c.vdp, enabled: false, fields: [{ font: 'sistem:Arial' }] } }, true, true],
  ])('%s', (_ad, config, worker, beklenen) => {
    expect(isciyleDisaAktarilabilir(config, worker)).toBe(beklenen);
  });
});

class SahteIsci implements IsciBenzeri {
  gelen: IsciyeIleti[] = [];
  aktarilan: (Transferable[] | undefined)[] = [];
  sonlandi = false;
  onmessage: IsciBenzeri['onmessage'] = null;
  onerror: IsciBenzeri['onerror'] = null;
  onmessageerror: IsciBenzeri['onmessageerror'] = null;
  postMessage(ileti: IsciyeIleti, aktar?: Transferable[]): void {
    this.gelen.push(ileti);
    this.aktarilan.push(aktar);
  }
  terminate(): void {
    this.sonlandi = true;
  }
  yanitla(y: IsciYaniti): void {
    this.onmessage?.({ data: y });
  }
  isler(): number[] {
    return this.gelen.filter((m) => m.tur === 'is').map((m) => (m as { no: number }).no);
  }
}

const bos = () => new Promise((r) => setTimeout(r, 0));
const kurulum = { bytes: new Uint8Array(1), c: duzen(1, 85, 55), secenek: { an: 1, rapor: () => {} }, sayfaAdresi: 'http://x/' };

function ortam(isciler: SahteIsci[]) {
  let i = 0;
  return { isciYap: () => isciler[i++], cekirdek: 8 };
}

describe('iscilerleDisaAktar', () => {
  it('hands parts out in order; part 2 goes to the worker whose save completes first', async () => {
    const w = [new SahteIsci(), new SahteIsci()];
    const kaydedilen: number[] = [];
    const bekleyen: Record<number, () => void> = {};
    const is = iscilerleDisaAktar([{ yuzler: [0] }, { yuzler: [1] }, { yuzler: [2] }, { yuzler: [3] }], kurulum, 2, {
      bitti: (no) =>
        new Promise<boolean>((r) => {
          bekleyen[no] = () => {
            kaydedilen.push(no);
            r(true);
          };
        }),
    }, ortam(w));
    expect(w.map((x) => x.gelen[0])).toMatchObject([{ tur: 'kur', barkodIsci: 3 }, { tur: 'kur', barkodIsci: 3 }]);
    expect(w[0].gelen[0]).not.toHaveProperty('secenek.rapor');
    expect(w.map((x) => x.isler())).toEqual([[0], [1]]);
    w[0].yanitla({ tur: 'bitti', no: 0, out: new Uint8Array(1), notlar: [] });
    w[1].yanitla({ tur: 'bitti', no: 1, out: new Uint8Array(1), notlar: [] });
    bekleyen[1]();
    await bos();
    expect(w.map((x) => x.isler())).toEqual([[0], [1, 2]]);
    bekleyen[0]();
    await bos();
    expect(w.map((x) => x.isler())).toEqual([[0, 3], [1, 2]]);
    w[1].yanitla({ tur: 'bitti', no: 2, out: new Uint8Array(1), notlar: [] });
    w[0].yanitla({ tur: 'bitti', no: 3, out: new Uint8Array(1), notlar: [] });
    bekleyen[2]();
    bekleyen[3]();
    await is;
    expect(kaydedilen).toEqual([1, 0, 2, 3]);
    expect(w.every((x) => x.sonlandi)).toBe(true);
  });

  it('stops handing out after a save answers false, still saving parts already in work', async () => {
    const w = [new SahteIsci(), new SahteIsci()];
    const kaydedilen: number[] = [];
    const is = iscilerleDisaAktar([{}, {}, {}, {}], kurulum, 2, { bitti: (no) => (kaydedilen.push(no), no !== 0) }, ortam(w));
    w[0].yanitla({ tur: 'bitti', no: 0, out: new Uint8Array(1), notlar: [] });
    await bos();
    w[1].yanitla({ tur: 'bitti', no: 1, out: new Uint8Array(1), notlar: [] });
    await is;
    expect(kaydedilen).toEqual([0, 1]);
    expect(w.map((x) => x.isler())).toEqual([[0], [1]]);
  });

  it.each([
    ['a part that fails inside the worker', (w: SahteIsci) => w.yanitla({ tur: 'hata', no: 0, ileti: 'Tabaka bulunamadı.' }), Error, 'Tabaka bulunamadı.'],
    ['an error event without a message', (w: SahteIsci) => w.onerror?.({}), DisaAktarimIscisiHatasi, ISCI_ACILAMADI],
    ['an error event with a message', (w: SahteIsci) => w.onerror?.({ message: 'Sözdizimi' }), DisaAktarimIscisiHatasi, 'Sözdizimi'],
    ['an unreadable reply', (w: SahteIsci) => w.onmessageerror?.({}), DisaAktarimIscisiHatasi, ISCI_ILETISI_OKUNAMADI],
  ])('fails on %s and ends every worker', async (_ad, olay, tur, ileti) => {
    const w = [new SahteIsci(), new SahteIsci()];
    const is = iscilerleDisaAktar([{}, {}, {}], kurulum, 2, { ilerleme: () => {}, bitti: () => true }, ortam(w));
    olay(w[0]);
    await expect(is).rejects.toThrow(ileti);
    await is.catch((e) => expect(e).toBeInstanceOf(tur));
    await is.catch((e) => expect(e instanceof DisaAktarimIscisiHatasi).toBe(tur === DisaAktarimIscisiHatasi));
    expect(w.every((x) => x.sonlandi)).toBe(true);
  });

  it('fails as a worker failure when a worker cannot be created, ending those already made', async () => {
    const ilk = new SahteIsci();
    let n = 0;
    const is = iscilerleDisaAktar([{}, {}], kurulum, 2, { bitti: () => true }, {
      isciYap: () => {
        if (n++ === 0) return ilk;
        throw new Error('Worker yok');
      },
    });
    await expect(is).rejects.toBeInstanceOf(DisaAktarimIscisiHatasi);
    expect(ilk.sonlandi).toBe(true);
  });

  it('gives every worker its own copies of the byte arrays, transferred, the caller keeping its own', async () => {
    // The source is a view into a larger buffer: only the view's bytes travel.
    const buyuk = new Uint8Array(64).map((_, i) => i);
    const bytes = buyuk.subarray(8, 24);
    const icerik = new Uint8Array([7, 8, 9]);
    const profil = new Uint8Array([1, 2]);
    const yazi = new Uint8Array([3, 4, 5, 6]);
    const resim = new Uint8Array([9, 9]);
    const kitaplik = new VarlikKitapligi();
    kitaplik.add({ key: 'logo.png', name: 'logo.png', kind: 'png', bytes: resim });
    const secenek = {
      an: 1,
      icerik,
      ciktiAmaci: { ad: 'Profil', bytes: profil },
      yaziTipiAdaylari: [{ aday: { dosya: 'a.ttf' }, bayt: yazi }, { aday: { dosya: 'b.ttf' } }],
      rapor: () => {},
    };
    const w = [new SahteIsci(), new SahteIsci()];
    const is = iscilerleDisaAktar([{}, {}], { ...kurulum, bytes, secenek, kitaplik: kitaplik.paketle() }, 2, { bitti: () => true }, ortam(w));
    const kurlar = w.map((x) => x.gelen[0] as Extract<IsciyeIleti, { tur: 'kur' }>);
    for (const [i, k] of kurlar.entries()) {
      const diziler = [k.bytes, k.secenek.icerik!, k.secenek.ciktiAmaci!.bytes, k.secenek.yaziTipiAdaylari![0].bayt!, k.kitaplik!.varliklar[0].bytes];
      expect(diziler.map((d) => [...d])).toEqual([[...bytes], [7, 8, 9], [1, 2], [3, 4, 5, 6], [9, 9]]);
      for (const [j, d] of diziler.entries()) {
        expect(d.byteLength).toBe(d.buffer.byteLength);
        expect(d.buffer).not.toBe([bytes, icerik, profil, yazi, resim][j].buffer);
      }
      expect(w[i].aktarilan[0]).toEqual(diziler.map((d) => d.buffer));
      expect(k.secenek.yaziTipiAdaylari![1]).toEqual({ aday: { dosya: 'b.ttf' } });
      expect(k.secenek.ciktiAmaci!.ad).toBe('Profil');
      expect(k.c).toEqual(kurulum.c);
    }
    expect(kurlar[0].bytes.buffer).not.toBe(kurlar[1].bytes.buffer);
    // An array named twice travels once, as one array.
    const ayni = kurIletisiVeAktarim({ tur: 'kur', bytes: icerik, c: kurulum.c, secenek: { icerik }, sayfaAdresi: '', barkodIsci: 1 });
    expect(ayni.ileti.secenek.icerik).toBe(ayni.ileti.bytes);
    expect(ayni.aktar).toHaveLength(1);
    expect(secenek.icerik).toBe(icerik);
    w[0].yanitla({ tur: 'bitti', no: 0, out: new Uint8Array(1), notlar: [] });
    w[1].yanitla({ tur: 'bitti', no: 1, out: new Uint8Array(1), notlar: [] });
    await is;
  });

  it('a worker that says nothing for five minutes with a part in work is taken for dead: every worker ends, the caller builds on the main thread', async () => {
    const saat = new ElleSaat();
    const w = [new SahteIsci(), new SahteIsci()];
    let hata: unknown;
    const is = iscilerleDisaAktar([{}, {}, {}], kurulum, 2, { bitti: () => true }, { ...ortam(w), saat }).catch((e) => (hata = e));
    // The second worker finishes its part; the first went silent (crashed or looping) at once.
    saat.ilerle(60_000);
    w[1].yanitla({ tur: 'bitti', no: 1, out: new Uint8Array(1), notlar: [] });
    await bos();
    expect(w[1].isler()).toEqual([1, 2]);
    saat.ilerle(DISA_AKTARIM_SESSIZLIK_MS - 60_000 - 1_000);
    await bos();
    expect(hata).toBeUndefined();
    saat.ilerle(1_000);
    await is;
    expect(hata).toBeInstanceOf(DisaAktarimIscisiHatasi);
    expect((hata as Error).message).toBe(ISCI_YANIT_VERMEDI);
    expect(w.every((x) => x.sonlandi)).toBe(true);
    expect(saat.kurulu).toBe(0);
  });

  it('a slow worker that keeps sending progress, and a long save of its part, never count as silence', async () => {
    const saat = new ElleSaat();
    const w = [new SahteIsci()];
    let kaydet!: () => void;
    let hata: unknown;
    const is = iscilerleDisaAktar(
      [{}, {}],
      kurulum,
      1,
      { ilerleme: () => {}, bitti: () => new Promise<void>((r) => (kaydet = r)) },
      { ...ortam(w), saat, sessizlikSiniri: 10_000 },
    ).catch((e) => (hata = e));
    for (let i = 0; i < 60; i++) {
      saat.ilerle(9_000);
      w[0].yanitla({ tur: 'ilerleme', no: 0, biten: i, toplam: 60 });
    }
    w[0].yanitla({ tur: 'bitti', no: 0, out: new Uint8Array(1), notlar: [] });
    // The save dialog stays open for ten minutes: the worker has nothing to do meanwhile.
    saat.ilerle(600_000);
    kaydet();
    await bos();
    expect(w[0].isler()).toEqual([0, 1]);
    // The next part is watched from zero.
    saat.ilerle(9_000);
    w[0].yanitla({ tur: 'bitti', no: 1, out: new Uint8Array(1), notlar: [] });
    await bos();
    kaydet();
    await is;
    expect(hata).toBeUndefined();
    expect(saat.kurulu).toBe(0);
  });

  it('passes progress on', async () => {
    const w = [new SahteIsci()];
    const gorulen: unknown[] = [];
    const is = iscilerleDisaAktar([{}], kurulum, 3, { ilerleme: (...a) => gorulen.push(a), bitti: () => true }, ortam(w));
    w[0].yanitla({ tur: 'ilerleme', no: 0, biten: 3, toplam: 10, asama: 'barkod' });
    w[0].yanitla({ tur: 'bitti', no: 0, out: new Uint8Array(1), notlar: [] });
    await is;
    expect(gorulen).toEqual([[0, 3, 10, 'barkod']]);
    expect(w[0].gelen[0]).toMatchObject({ barkodIsci: 7 });
  });
});

describe('disaAktarIscisiGirisi', () => {
  afterEach(() => isciKurulumunuUnut());

  it('answers a job before set-up with the sentence', async () => {
    const giden: IsciYaniti[] = [];
    await disaAktarIscisiGirisi({ tur: 'is', no: 4 }, (m) => giden.push(m));
    expect(giden).toEqual([{ tur: 'hata', no: 4, ileti: KURULMADAN_IS }]);
  });

  it('rebuilds the asset library from its package for the assembly', async () => {
    const kitaplik = new VarlikKitapligi();
    kitaplik.add({ key: 'logo.png', name: 'Logo.PNG', kind: 'png', bytes: new Uint8Array([1, 2, 3]) });
    let gorulen: unknown;
    const onceki = ciktiKancalariniAyarla({
      yaziTipleri: async (b) => {
        gorulen = b.kitaplik;
        return { eksik: [] };
      },
    });
    try {
      const bytes = await sinamaKaynagi([{ w: 85, h: 55 }]);
      const giden: IsciYaniti[] = [];
      const kur = { tur: 'kur' as const, bytes, c: duzen(1, 85, 55), kitaplik: kitaplik.paketle(), secenek: { an: 0 }, sayfaAdresi: 'http://x/', barkodIsci: 1 };
      await disaAktarIscisiGirisi(kur, (m) => giden.push(m));
      await disaAktarIscisiGirisi({ tur: 'is', no: 0 }, (m) => giden.push(m));
      expect(giden.at(-1)?.tur).toBe('bitti');
      expect(gorulen).toBeInstanceOf(VarlikKitapligi);
      expect((gorulen as VarlikKitapligi).find('logo')?.name).toBe('Logo.PNG');
    } finally {
      ciktiKancalariniAyarla({ yaziTipleri: onceki.yaziTipleri });
    }
  });

  it('repeats its last progress while its part waits, so that the page knows it lives', async () => {
    let sal!: () => void;
    const onceki = ciktiKancalariniAyarla({ yaziTipleri: () => new Promise((r) => (sal = () => r({ eksik: [] }))) });
    try {
      const bytes = await sinamaKaynagi([{ w: 85, h: 55 }]);
      const giden: IsciYaniti[] = [];
      await disaAktarIscisiGirisi({ tur: 'kur', bytes, c: duzen(1, 85, 55), secenek: { an: 0 }, sayfaAdresi: 'http://x/', barkodIsci: 1 }, (m) => giden.push(m));
      let zaman = 0;
      let tik: (() => void) | undefined;
      let durdu = false;
      const is = disaAktarIscisiGirisi(
        { tur: 'is', no: 0 },
        (m) => giden.push(m),
        () => zaman,
        (ms, f) => {
          expect(ms).toBe(ILERLEME_TEKRARI);
          tik = f;
          return () => (durdu = true);
        },
      );
      // The part waits (here for its fonts; in an export, for its image or barcode workers).
      await vi.waitFor(() => expect(sal).toBeTypeOf('function'));
      expect(giden).toEqual([{ tur: 'ilerleme', no: 0, biten: 0, toplam: 1 }]);
      zaman = ILERLEME_TEKRARI - 1;
      tik!();
      expect(giden).toHaveLength(1);
      zaman = ILERLEME_TEKRARI;
      tik!();
      zaman += ILERLEME_TEKRARI;
      tik!();
      expect(giden).toEqual(Array.from({ length: 3 }, () => ({ tur: 'ilerleme', no: 0, biten: 0, toplam: 1 })));
      sal();
      await is;
      expect(giden.at(-1)?.tur).toBe('bitti');
      expect(durdu).toBe(true);
    } finally {
      ciktiKancalariniAyarla({ yaziTipleri: onceki.yaziTipleri });
    }
  });

  it('builds the same bytes as the main thread, with progress at the first and last step', async () => {
    const bytes = await sinamaKaynagi(Array.from({ length: 4 }, () => ({ w: 85, h: 55, tasma: 3 })));
    const c = duzen(4, 85, 55, { mode: 'multi', cols: 2, rows: 1, sw: 220, sh: 100, gx: 4, bleed: 3, crop: 'trim', sourceSize: false, marks: true });
    const secenek = { an: Date.UTC(2026, 5, 1) };
    const giden: { m: IsciYaniti; aktar?: Transferable[] }[] = [];
    const gonder = (m: IsciYaniti, aktar?: Transferable[]) => giden.push({ m, aktar });
    await disaAktarIscisiGirisi({ tur: 'kur', bytes, c, secenek, sayfaAdresi: 'http://x/', barkodIsci: 1 }, gonder);
    expect(giden).toEqual([]);
    let saat = 0;
    await disaAktarIscisiGirisi({ tur: 'is', no: 2, yuzler: [1] }, gonder, () => (saat += 10));
    const son = giden.at(-1)!.m;
    expect(son.tur).toBe('bitti');
    const ana = await tabakaPdfiOlustur(bytes, c, [1], null, null, [], null, secenek);
    expect(Buffer.from((son as { out: Uint8Array }).out).equals(Buffer.from(ana))).toBe(true);
    expect(giden.at(-1)!.aktar).toHaveLength(1);
    expect(giden.slice(0, -1).map((g) => g.m)).toEqual([
      { tur: 'ilerleme', no: 2, biten: 0, toplam: 1 },
      { tur: 'ilerleme', no: 2, biten: 1, toplam: 1 },
    ]);
  });
});
