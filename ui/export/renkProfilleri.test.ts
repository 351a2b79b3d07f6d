import { IDBFactory } from 'fake-indexeddb';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { ICC_DEGIL } from './icc';
import {
  PROFIL_BOYUT_SINIRI,
  RENK_PROFILLERI_DEPOSU,
  profilCokBuyuk,
  ciktiAmaciOlabilirMi,
  profilOrtaminiAyarla,
  renkProfiliEkle,
  renkProfiliniAl,
  renkProfiliniSil,
  renkProfilleriniListele,
  yerlesikProfiliUnut,
  yerlesikRenkProfili,
} from './renkProfilleri';
import { iccYap } from './sinama/iccYap';

const dosya = (name: string, bytes: Uint8Array) => ({ name, arrayBuffer: async () => bytes.slice().buffer });

describe('colour-profile library', () => {
  let olaylar: string[];
  beforeEach(() => {
    olaylar = [];
    let saat = 1000;
    profilOrtaminiAyarla({ indexedDB: new IDBFactory(), simdi: () => saat++, olay: (a) => olaylar.push(a) });
  });
  afterEach(() => profilOrtaminiAyarla(undefined));

  it('keeps one record for the same file added twice and fires the window event each time', async () => {
    const b = iccYap({ desc: 'Coated FOGRA39' });
    const ilk = await renkProfiliEkle(dosya('a.icc', b));
    const ikinci = await renkProfiliEkle(dosya('b.icc', b));
    expect(ilk.id).toBe(`Coated FOGRA39|${b.length}`);
    expect(ikinci.id).toBe(ilk.id);
    expect(ikinci).not.toHaveProperty('bytes');
    const liste = await renkProfilleriniListele();
    expect(liste.map((p) => [p.dosya, p.eklenme])).toEqual([['b.icc', 1001]]);
    expect(olaylar).toEqual([RENK_PROFILLERI_DEPOSU, RENK_PROFILLERI_DEPOSU]);
    expect((await renkProfiliniAl(ilk.id))?.bytes).toEqual(b);
  });

  it('lists in Turkish order and deletes', async () => {
    for (const ad of ['Zeytin', 'İnce', 'Çizgi', 'Işık', 'Cam']) await renkProfiliEkle(dosya(ad, iccYap({ mluc: ad })));
    const liste = await renkProfilleriniListele();
    expect(liste.map((p) => p.ad)).toEqual(['Cam', 'Çizgi', 'Işık', 'İnce', 'Zeytin']);
    await renkProfiliniSil(liste[0].id);
    expect(await renkProfilleriniListele()).toHaveLength(4);
    expect(await renkProfiliniAl(liste[0].id)).toBeNull();
    expect(olaylar.at(-1)).toBe(RENK_PROFILLERI_DEPOSU);
  });

  it('passes the reader refusal on and stores nothing', async () => {
    await expect(renkProfiliEkle(dosya('x.icc', new Uint8Array(200)))).rejects.toThrow(ICC_DEGIL);
    expect(await renkProfilleriniListele()).toEqual([]);
  });

  it('refuses a file above the size limit by its size, before reading it, in Turkish', async () => {
    let okundu = false;
    const buyuk = { name: 'dev.icc', size: 300 * 1024 * 1024, arrayBuffer: async () => ((okundu = true), new ArrayBuffer(0)) };
    await expect(renkProfiliEkle(buyuk)).rejects.toThrow(profilCokBuyuk(300 * 1024 * 1024));
    expect(okundu).toBe(false);
    expect(profilCokBuyuk(300 * 1024 * 1024)).toBe('Profil dosyası çok büyük (300 MB): en fazla 64 MB büyüklüğünde profiller eklenebilir.');
    // A file that states no size is measured once read.
    const sessiz = { name: 'x.icc', arrayBuffer: async () => new ArrayBuffer(PROFIL_BOYUT_SINIRI + 1) };
    await expect(renkProfiliEkle(sessiz)).rejects.toThrow(profilCokBuyuk(PROFIL_BOYUT_SINIRI + 1));
    expect(await renkProfilleriniListele()).toEqual([]);
  });

  it('offers only CMYK printer profiles as output intents', () => {
    expect(ciktiAmaciOlabilirMi({ renkUzayi: 'CMYK', sinif: 'baskı' })).toBe(true);
    expect(ciktiAmaciOlabilirMi({ renkUzayi: 'CMYK', sinif: 'bağlantı' })).toBe(false);
    expect(ciktiAmaciOlabilirMi({ renkUzayi: 'RGB', sinif: 'baskı' })).toBe(false);
  });
});

describe('built-in profile', () => {
  afterEach(() => yerlesikProfiliUnut());

  it('fetches once, answers null on failure and tries again later', async () => {
    let cagri = 0;
    let basarili = false;
    const getir = (async () => {
      cagri++;
      return basarili
        ? new Response(iccYap({ desc: 'FOGRA39L (Argyll colprof)' }).slice().buffer)
        : new Response('yok', { status: 404 });
    }) as typeof fetch;
    expect(await yerlesikRenkProfili('http://sayfa/', getir)).toBeNull();
    basarili = true;
    const p = await yerlesikRenkProfili('http://sayfa/', getir);
    expect(p?.ad).toBe('FOGRA39L (Argyll colprof)');
    await yerlesikRenkProfili('http://sayfa/', getir);
    expect(cagri).toBe(2);
  });
});
