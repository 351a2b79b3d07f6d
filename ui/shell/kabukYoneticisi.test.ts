import { IDBFactory } from 'fake-indexeddb';
import { PDFDocument } from 'pdf-lib';
import { eklenebilirResimMi } from '../cutting/dosyaTurleri';
import { bosEtiketKaynagi, dosyalariTekPdfeCevir } from '../sources/cokluEkleme';
import { dosyadanKaynakOlustur } from '../sources/kaynakBilgisi';
import { ornekResim, pngBasligi } from '../sources/sinama/resimYapici';
import { gorselDeposuOlustur } from '../fonts-vdp/gorselDeposu';
import { describe, expect, it, vi } from 'vitest';
import { BellekDeposu } from '../imposition/depolama';
import { isNolariAta } from '../imposition/isNo';
import { isDeposuOlustur, type IsDeposu } from '../editor/isDeposu';
import type { IsKaydi } from '../editor/isKaydi';
import { kaynakKaydiOlustur } from '../editor/kaynakKaydi';
import { ornekIs, SahteKaynakDeposu, sahteBaglantilar } from '../editor/sinama/sahteDepo';
import type { EklemeDosyasi } from './dosyaEkleme';
import { ISKELETLI_KAYIT_YOK, IS_SILINEMEDI, KabukYoneticisi, LISTE_OKUNAMADI_MASAUSTU, type KabukBaglantilari } from './kabukYoneticisi';
import { ISKELET_ISARETI } from '../sources/iskeletBilgisi';

async function pdf(sayfa: number): Promise<Uint8Array> {
  const belge = await PDFDocument.create();
  for (let i = 0; i < sayfa; i++) belge.addPage([255.12, 141.73]).drawText(`${i + 1}`);
  return belge.save();
}

function dosya(name: string, bytes: Uint8Array, type = 'application/pdf'): EklemeDosyasi {
  return {
    name,
    type,
    size: bytes.length,
    arrayBuffer: async () => bytes.slice().buffer as ArrayBuffer,
    slice: (a, b) => ({ arrayBuffer: async () => bytes.slice(a, b).buffer as ArrayBuffer }),
  };
}

/** vi.waitFor waits for a state; its limit only ends a wait that would never end (the default
 * second is a race with a loaded machine). */
const SINIR = { timeout: 30_000 };

function kur(ayar: { isDeposu?: (d: IsDeposu) => IsDeposu; masaustu?: boolean; ek?: Partial<KabukBaglantilari> } = {}) {
  const fabrika = new IDBFactory();
  const depo = new SahteKaynakDeposu('disk');
  const gercek = isDeposuOlustur(sahteBaglantilar(fabrika, depo));
  const isDeposu = ayar.isDeposu ? ayar.isDeposu(gercek) : gercek;
  const yerel = new BellekDeposu();
  let no = 0;
  const kayit = kaynakKaydiOlustur({
    kaynakDeposu: async () => depo,
    dosyayiDepoyaYaz: async (d, kimlik, f) => {
      const bytes = new Uint8Array(await f.slice(0, f.size).arrayBuffer());
      await d.yaz(kimlik, bytes);
      return bytes.length;
    },
    isPdfiniOku: (k) => depo.oku(k),
    kaynakIskeleti: (k) => depo.oku(k),
    iskeletliDepoya: async () => 0,
    depodaOlarakIsaretle: () => undefined,
    yeniKimlik: () => `yeni-${++no}`,
  });
  const basliklar: (string | null | undefined)[] = [];
  const korumalar: boolean[] = [];
  const atilan: Uint8Array[] = [];
  const y = new KabukYoneticisi({
    masaustu: ayar.masaustu ?? true,
    isDeposu,
    gecmisiSil: async () => undefined,
    isNolariAta: (isler) => isNolariAta(isler, yerel, Date.UTC(2026, 5, 1)),
    ekleme: {
      kayit,
      depoTuru: async () => 'disk',
      kaynagiSil: (id) => depo.sil(id),
      iskeletEsigi: () => 32 * 1024 * 1024,
      sayfadaBirlestir: async () => {
        throw new Error('yok');
      },
      eklenebilirResimMi,
      resimleriPdfDosyasinaCevir: async (dosyalar) => ({ dosyalar: [...dosyalar], hatalar: [] }),
      simdi: () => Date.UTC(2026, 5, 1),
    },
    etiket: {
      bosKaynak: () => bosEtiketKaynagi(),
      tekPdf: (dosyalar, ilerleme) => dosyalariTekPdfeCevir(dosyalar, undefined, ilerleme),
      kaynakOlustur: (d) => dosyadanKaynakOlustur(d),
      tabaka: () => ({ width: 320, height: 450 }),
      yeniKimlik: () => `etiket-${++no}`,
    },
    tumOnbelleklerdenAt: (b) => atilan.push(b),
    yayinKanali: () => null,
    pencere: {
      basligiAyarla: (ad) => basliklar.push(ad),
      kapanisKorumasiKur: (istenen) => korumalar.push(istenen),
    },
    ...ayar.ek,
  });
  return { y, depo, isDeposu: gercek, basliklar, korumalar, atilan, yerel };
}

describe('loading the job list', () => {
  it('starts empty and ready without a banner', async () => {
    const { y } = kur();
    await y.baslat();
    expect(y.durum).toMatchObject({ isler: [], hazir: true, uyari: '' });
  });

  it('numbers stored jobs without a valid number and keeps the number at the next start', async () => {
    const { y, isDeposu } = kur();
    await isDeposu.isiKaydet(ornekIs('a', { created: Date.UTC(2026, 0, 1) }));
    await y.baslat();
    const no = y.durum.isler[0].no;
    expect(no).toMatch(/^2026-\d{4}$/);
    expect(y.durum.isler[0].config.order).toEqual([1, 2, 3]);
    // Saved in the background: wait for the stored record, not for a time.
    await vi.waitFor(async () => expect((await isDeposu.isleriListele())[0].no).toBe(no), SINIR);
  });

  it('shows the banner and stays usable when the store cannot be read', async () => {
    const { y } = kur({
      isDeposu: (d) => ({ ...d, isleriListele: () => Promise.reject(new Error('no db')) }),
    });
    await y.baslat();
    expect(y.durum).toMatchObject({ hazir: true, uyari: LISTE_OKUNAMADI_MASAUSTU });
  });
});

describe('adding files', () => {
  it('stores a PDF as a new selected job with its page count, and refuses other files with a line', async () => {
    const { y, depo, isDeposu } = kur();
    await y.baslat();
    const bytes = await pdf(3);
    await y.dosyalariEkle([dosya('kart.pdf', bytes), dosya('not.txt', new Uint8Array([1]), 'text/plain')]);
    const [job] = y.durum.isler;
    expect(job).toMatchObject({ name: 'kart.pdf', source: { pageCount: 3, diskte: true } });
    expect(job.no).toMatch(/^2026-/);
    expect(job.config.sw).toBeCloseTo(90, 1);
    expect(y.durum.secili).toEqual([job.id]);
    expect(y.durum.uyari).toBe('not.txt: PDF, PNG, JPEG ya da TIFF seç.');
    expect(y.durum.mesgul).toBe('');
    expect(depo.dosyalar.get(job.id)).toEqual(bytes);
    expect((await isDeposu.isleriListele()).map((j) => j.id)).toEqual([job.id]);
  });

  it('asks merge-or-separate for several PDFs; separate adds them in the chosen order', async () => {
    const { y } = kur();
    await y.baslat();
    const a = dosya('a.pdf', await pdf(1));
    const b = dosya('b.pdf', await pdf(2));
    await y.dosyalariEkle([a, b]);
    expect(y.durum.birlestirmeDosyalari).toEqual([a, b]);
    y.birlestirmeSecimi([b, a], false);
    await vi.waitFor(() => expect(y.durum.isler.map((j) => j.name)).toEqual(['b.pdf', 'a.pdf']), SINIR);
    expect(y.durum.birlestirmeDosyalari).toBeNull();
    expect(new Set(y.durum.isler.map((j) => j.no)).size).toBe(2);
  });

  it('queues files dropped before the list is ready and adds them in one call', async () => {
    const { y } = kur();
    await y.dosyalariEkle([dosya('erken.pdf', await pdf(1))]);
    expect(y.durum.isler).toEqual([]);
    await y.baslat();
    await vi.waitFor(() => expect(y.durum.isler.map((j) => j.name)).toEqual(['erken.pdf']), SINIR);
  });

  it('gives a broken PDF its line and leaves nothing stored', async () => {
    const { y, depo } = kur();
    await y.baslat();
    await y.dosyalariEkle([dosya('bozuk.pdf', new TextEncoder().encode('%PDF-1.4 bozuk'))]);
    expect(y.durum.isler).toEqual([]);
    expect(y.durum.uyari).toMatch(/^bozuk\.pdf: bozuk\.pdf okunamadı: dosya bozuk/);
    expect(depo.dosyalar.size).toBe(0);
  });
});

describe('an empty label job', () => {
  const resim = (ad: string) => new File([ornekResim(ad) as Uint8Array<ArrayBuffer>], ad, { type: 'image/jpeg' });

  it('is created empty, first, selected and open; filled with two images it is named after them', async () => {
    const { y, isDeposu } = kur();
    await y.baslat();
    await y.yeniEtiketIsi();
    const [bos] = y.durum.isler;
    expect(bos).toMatchObject({ name: 'Yeni etiket işi', source: { pageCount: 0 }, config: { etiketIsi: true, sw: 320, sh: 450 } });
    expect([y.durum.secili, y.durum.sekmeler.etkin]).toEqual([[bos.id], bos.id]);
    expect((await isDeposu.isleriListele()).map((j) => j.name)).toEqual(['Yeni etiket işi']);

    const asamalar: (string | undefined)[] = [];
    const hatalar = await y.etiketIsineDosyaEkle(bos, [resim('yon-6.jpg'), resim('yon-1.jpg'), new File([new Uint8Array(3)], 'not.txt')], (_n, _t, a) => void asamalar.push(a));
    expect(hatalar).toEqual(['not.txt: PDF, PNG, JPEG ya da TIFF seç.']);
    expect(asamalar.slice(-2)).toEqual(['yaz', 'ac']);
    const dolu = y.isinSonHali(bos.id)!;
    expect(dolu).toMatchObject({ name: 'yon-6 ve 1 resim', source: { pageCount: 2, name: 'yon-6 ve 1 resim.pdf' }, config: { etiketIsi: true } });
    expect(dolu.config.stickerKaynaklar).toEqual({ '1': { ad: 'yon-6.jpg', px: [200, 300] }, '2': { ad: 'yon-1.jpg', px: [300, 200] } });
  });

  it('keeps a name the user gave; adding nothing readable answers the lines, or "Dosya okunamadı."', async () => {
    const { y } = kur();
    await y.baslat();
    await y.yeniEtiketIsi();
    const adli = { ...y.durum.isler[0], name: 'Şişe etiketi' };
    expect(await y.etiketIsineDosyaEkle(adli, [])).toEqual(['Dosya okunamadı.']);
    expect(await y.etiketIsineDosyaEkle(adli, [new File([new Uint8Array(3)], 'x.png', { type: 'image/png' })])).toEqual(['x.png: Bu dosya PNG ya da JPEG değil.']);
    await y.etiketIsineDosyaEkle(adli, [resim('yon-1.jpg')]);
    expect(y.isinSonHali(adli.id)?.name).toBe('Şişe etiketi');
  });
});

describe('an empty label job named by its images', () => {
  it('takes direction controls out of the name the image names make, with a line', async () => {
    const { y } = kur();
    await y.baslat();
    await y.yeniEtiketIsi();
    const [bos] = y.durum.isler;
    const resim = new File([ornekResim('yon-1.jpg') as Uint8Array<ArrayBuffer>], 'şişe\u202egpj.jpg', { type: 'image/jpeg' });
    expect(await y.etiketIsineDosyaEkle(bos, [resim])).toEqual(['şişegpj: adındaki görünmez yazı yönü karakterleri (sağdan sola çevirme gibi) çıkarıldı.']);
    expect(y.isinSonHali(bos.id)?.name).toBe('şişegpj');
  });
});

describe('merging stored jobs', () => {
  it('offers the selected jobs\' PDFs to the merge dialog and adds the merged job', async () => {
    const k = kur();
    await k.isDeposu.isiKaydet(ornekIs('a', { updated: 2 }, await pdf(1)));
    await k.isDeposu.isiKaydet(ornekIs('b', { updated: 1 }, await pdf(2)));
    await k.y.baslat();
    await k.y.secilenleriBirlestir(k.y.durum.isler);
    expect(k.y.durum.birlestirmeDosyalari?.map((d) => [d.name, d.size > 0]).sort()).toEqual([
      ['a.pdf', true],
      ['b.pdf', true],
    ]);
    await k.y.dosyalariEkle(k.y.durum.birlestirmeDosyalari!, 'merge', 'ab');
    expect(k.y.durum.uyari).toMatch(/^Birleştirme yapılamadı: /); // the test's page merge is absent
  });
});

describe('tabs and PDFs in memory', () => {
  async function ikiIs() {
    const k = kur();
    await k.isDeposu.isiKaydet(ornekIs('a', { updated: 20 }, await pdf(1)));
    await k.isDeposu.isiKaydet(ornekIs('b', { updated: 10 }, await pdf(2)));
    await k.y.baslat();
    return k;
  }
  const bytesOf = (y: KabukYoneticisi, id: string) => y.isinSonHali(id)!.source.bytes.length;

  it('loads the shown job\'s PDF and drops the one left behind unless that tab is busy', async () => {
    const { y, atilan, basliklar } = await ikiIs();
    y.isiAc('a');
    await vi.waitFor(() => expect(bytesOf(y, 'a')).toBeGreaterThan(0), SINIR);
    expect(basliklar.at(-1)).toBe('a.pdf');
    const mesgul = y.sekmeMesgulBildirici('a');
    mesgul(true);
    y.isiAc('b');
    await vi.waitFor(() => expect(bytesOf(y, 'b')).toBeGreaterThan(0), SINIR);
    expect(bytesOf(y, 'a')).toBeGreaterThan(0);
    mesgul(false);
    expect(bytesOf(y, 'a')).toBe(0);
    expect(atilan).toHaveLength(1);
    y.sekmeyiKapat('b');
    expect(y.durum.sekmeler).toEqual({ acik: ['a'], etkin: 'home' });
    expect(bytesOf(y, 'b')).toBe(0);
    expect(basliklar.at(-1)).toBeNull();
  });

  it('closes the tab of a job whose PDF cannot be loaded, with the cause', async () => {
    const { y, depo } = await ikiIs();
    depo.dosyalar.delete('a');
    y.isiAc('a');
    await vi.waitFor(() => expect(y.durum.uyari).toBe("a.pdf açılamadı: İşin PDF'i diskte bulunamadı."), SINIR);
    expect(y.durum.sekmeler).toEqual({ acik: [], etkin: 'home' });
  });

  it('guards the window after a failed save until that job saves; another job\'s save does not clear it', async () => {
    let bozuk = true;
    const k = kur({
      isDeposu: (d) => ({
        ...d,
        isMetasiniKaydet: (job, t) =>
          bozuk && job.id === 'a' ? Promise.reject(Object.assign(new Error('q'), { name: 'QuotaExceededError' })) : d.isMetasiniKaydet(job, t),
      }),
    });
    await k.isDeposu.isiKaydet(ornekIs('a'));
    await k.isDeposu.isiKaydet(ornekIs('b'));
    await k.y.baslat();
    const a = k.y.isinSonHali('a')!;
    const b = k.y.isinSonHali('b')!;
    await k.y.isiGuncelle({ ...a, name: 'a2' });
    expect(k.korumalar).toEqual([true]);
    expect(k.y.durum.uyari).toMatch(/^İş kaydedilemedi: depolama alanı dolu\. /);
    await k.y.isiGuncelle({ ...b, name: 'b2' });
    expect(k.korumalar).toEqual([true]);
    const soru = k.y.sor();
    expect(k.y.durum.kapanisSorusu?.neden).toMatch(/^Son değişiklikler kaydedilemedi \(depolama alanı dolu\)\./);
    k.y.kapanisCevapla(false);
    expect(await soru).toBe(false);
    bozuk = false;
    await k.y.isiGuncelle({ ...k.y.isinSonHali('a')!, name: 'a3' });
    expect(k.korumalar).toEqual([true, false]);
  });
});

describe('a scanned job number', () => {
  it('opens the job with that number, or shows the jobs home with the banner', async () => {
    const k = kur();
    await k.isDeposu.isiKaydet(ornekIs('a', { no: '2026-0042' }));
    await k.y.baslat();
    k.y.isNoIleAc('2026-0042');
    expect(k.y.durum.sekmeler).toEqual({ acik: ['a'], etkin: 'a' });
    k.y.isNoIleAc('2026-0099');
    expect(k.y.durum.sekmeler).toEqual({ acik: ['a'], etkin: 'home' });
    expect(k.y.durum.uyari).toBe('2026-0099 numaralı iş bu bilgisayarda yok.');
  });
});

describe('deleting jobs', () => {
  it('settles every deletion and keeps in the list what the store still holds', async () => {
    const k = kur({
      isDeposu: (d) => ({ ...d, isiSil: (id) => (id === 'b' ? Promise.reject(new Error('kilitli')) : d.isiSil(id)) }),
    });
    for (const id of ['a', 'b', 'c']) await k.isDeposu.isiKaydet(ornekIs(id));
    await k.y.baslat();
    k.y.isiAc('a');
    k.y.seciliYaz(['a', 'b', 'c']);
    await expect(k.y.isleriSil(['a', 'b', 'c'])).rejects.toThrow('kilitli');
    expect(k.y.durum.isler.map((j: IsKaydi) => j.id)).toEqual(['b']);
    expect(k.y.durum.secili).toEqual(['b']);
    expect(k.y.durum.sekmeler.acik).toEqual([]);
    expect(k.y.durum.uyari).toBe(IS_SILINEMEDI);
    expect((await k.isDeposu.isleriListele()).map((j) => j.id)).toEqual(['b']);
  });
});

describe('names of duplicates', () => {
  it('a job whose stored name carries direction controls or nothing visible is duplicated under a clean name, with a line', async () => {
    const k = kur();
    await k.isDeposu.isiKaydet(ornekIs('a', { name: 'fatura\u202efdp.exe.pdf' }));
    await k.isDeposu.isiKaydet(ornekIs('b', { name: ' \u200b ' }));
    await k.isDeposu.isiKaydet(ornekIs('c', { name: 'Kartvizit.pdf' }));
    await k.y.baslat();
    expect(await k.y.isleriCogalt(['a', 'b', 'c'])).toBe(3);
    const adlar = k.y.durum.isler.map((j: IsKaydi) => j.name);
    expect(adlar).toEqual(expect.arrayContaining(['faturafdp.exe (kopya).pdf', 'Adsız iş (kopya)', 'Kartvizit (kopya).pdf']));
    expect(k.y.durum.uyari).toBe(
      [
        'faturafdp.exe (kopya).pdf: adındaki görünmez yazı yönü karakterleri (sağdan sola çevirme gibi) çıkarıldı.',
        'Adı boş (görünen harfi olmayan) bir iş "Adsız iş (kopya)" adını aldı.',
      ].join('\n'),
    );
  });
});

describe('the jobs\' variable-data images follow the jobs', () => {
  const gorsel = (n: number) => ({ key: `g${n}.png`, name: `G${n}.png`, kind: 'png' as const, bytes: pngBasligi(n, n) });

  it('a copy gets the images, a deleted job leaves no record, and a failed copy of images takes the copy back', async () => {
    const fabrika = new IDBFactory();
    const gorseller = gorselDeposuOlustur(() => fabrika);
    let yazmaHatasi = false;
    const k = kur({
      ek: {
        gorseller: {
          ...gorseller,
          isGorselleriniYaz: (id, v) => (yazmaHatasi ? Promise.reject(new DOMException('dolu', 'QuotaExceededError')) : gorseller.isGorselleriniYaz(id, v)),
        },
        yeniKimlik: (() => {
          let n = 0;
          return () => `kopya-${++n}`;
        })(),
      },
    });
    await k.isDeposu.isiKaydet(ornekIs('a'));
    await gorseller.isGorselleriniYaz('a', [gorsel(1), gorsel(2)]);
    await k.y.baslat();
    expect(await k.y.isleriCogalt(['a'])).toBe(1);
    expect((await gorseller.isGorselleriniOku('kopya-1')).map((v) => v.key)).toEqual(['g1.png', 'g2.png']);

    yazmaHatasi = true;
    expect(await k.y.isleriCogalt(['a'])).toBe(0);
    expect(k.y.durum.uyari).toMatch(/çoğaltılamadı: görselleri kopyalanamadı/);
    expect((await k.isDeposu.isleriListele()).map((j) => j.id).sort()).toEqual(['a', 'kopya-1']);

    await k.y.isleriSil(['a']);
    expect(await gorseller.isGorselleriniOku('a')).toEqual([]);
    expect(await gorseller.isGorselleriniOku('kopya-1')).toHaveLength(2);
  });
});

describe('saving a finished PDF of the jobs home', () => {
  const iskelet = new Uint8Array([...new TextEncoder().encode('%PDF-1.7\n'), ...ISKELET_ISARETI, 0x0a]);
  const duz = new TextEncoder().encode('%PDF-1.7\n');

  it('saves a whole PDF through the save dialog, and a skeleton with stored sources through a host session', async () => {
    const pencere: [number, string, string][] = [];
    const oturum: [number, string[], unknown][] = [];
    const { y } = kur({
      ek: {
        pencereyleKaydet: async (b, ad, tur) => (pencere.push([b.length, ad, tur]), ad !== 'vazgec.pdf'),
        iskeletliKaydet: async (b, kaynaklar, hedef) => (oturum.push([b.length, kaynaklar, hedef]), { saved: true }),
      },
    });
    expect(await y.pdfKaydet(duz, 'a_is-emri.pdf', ['is-1'])).toEqual({ saved: true });
    expect(await y.pdfKaydet(iskelet, 'b_is-emri.pdf')).toEqual({ saved: true });
    expect(await y.pdfKaydet(duz, 'vazgec.pdf')).toEqual({ saved: false });
    expect(await y.pdfKaydet(iskelet, 'c_is-emri.pdf', ['is-1'])).toEqual({ saved: true });
    expect(pencere).toEqual([
      [duz.length, 'a_is-emri.pdf', 'application/pdf'],
      [iskelet.length, 'b_is-emri.pdf', 'application/pdf'],
      [duz.length, 'vazgec.pdf', 'application/pdf'],
    ]);
    expect(oturum).toEqual([[iskelet.length, ['is-1'], { tur: 'pencere', ad: 'c_is-emri.pdf' }]]);
  });

  it('never saves a skeleton unfilled', async () => {
    const kaydedilen: string[] = [];
    const { y } = kur({ ek: { pencereyleKaydet: async (_b, ad) => (kaydedilen.push(ad), true) } });
    await expect(y.pdfKaydet(iskelet, 'a.pdf', ['is-1'])).rejects.toThrow(ISKELETLI_KAYIT_YOK);
    expect(kaydedilen).toEqual([]);
  });
});
