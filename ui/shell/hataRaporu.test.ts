import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import {
  BOS_HATA_KUYRUGU,
  cokmeAyrintisi,
  DonmaBekcisi,
  donmaMi,
  etkinlikIsaretle,
  hataIzniUygula,
  hataKuyrugunuOku,
  hataOlayiEkle,
  hataRaporuDurumunuSifirla,
  hataRaporuGonder,
  hataRaporunuKur,
  HATA_IZNI_OLAYI,
  kuyrugaEkle,
  platformMetni,
  raporGovdesi,
  raporMetniniTemizle,
  type HataKuyrugu,
  type Izin,
  uzunIsIsaretle,
  YERLESME_TIKI,
} from './hataRaporu';

class BellekDeposu {
  m = new Map<string, string>();
  getItem(k: string) {
    return this.m.has(k) ? this.m.get(k)! : null;
  }
  setItem(k: string, v: string) {
    this.m.set(k, String(v));
  }
  removeItem(k: string) {
    this.m.delete(k);
  }
}

describe('raporMetniniTemizle', () => {
  it.each([
    ['Error opening file /home/ayse/İşler/kart.pdf: Permission denied', 'Error opening file [yol]: Permission denied'],
    ['C:\\Users\\Ayse\\Desktop\\kart.pdf bulunamadı', '[yol] bulunamadı'],
    ['"Kartvizit Ahmet" işi', '"…" işi'],
    ['«Broşür» ve “Afiş” açılamadı', '"…" ve "…" açılamadı'],
    ["Ayşe'nin dosyası Mehmet'in masasında", "Ayşe'…'in masasında"],
    ['kart.PDF okunamadı', '[dosya] okunamadı'],
    ['rapor.pdfx kaldı', 'rapor.pdfx kaldı'],
    ['ayse@ornek.com.tr yazdı', '[e-posta] yazdı'],
    ['sipariş 123456789012 ve 123456', 'sipariş # ve 123456'],
    ['  çok\n\n  satır\tvar  ', 'çok satır var'],
    ['GLib: [/home/ayse/.local/share/velmarquin/x]', 'GLib: [[yol]]'],
    ['yazılamadı (C:\\Users\\Ayse\\x).', 'yazılamadı ([yol]).'],
    ['file:///home/ayse/a:b/c, sonra', '[yol], sonra'],
    ['/home/ayse/a]b/c yok', '[yol] yok'],
    ['klasör ~/Belgeler/a yok', 'klasör [yol] yok'],
    ['açılamadı: file:///home/ayse/a%20b yok', 'açılamadı: [yol] yok'],
    ['sayfa 3/10 ve PDF/X-4 /FlateDecode', 'sayfa 3/10 ve PDF/X-4 /FlateDecode'],
    [null, ''],
    [undefined, ''],
    [42, '42'],
  ])('%j → %j', (girdi, beklenen) => {
    expect(raporMetniniTemizle(girdi)).toBe(beklenen);
  });

  it('cuts a message after 300 UTF-16 code units', () => {
    expect(raporMetniniTemizle('a b '.repeat(250))).toHaveLength(300);
  });
});

describe('kuyrugaEkle', () => {
  const gun = Date.UTC(2026, 11, 17, 10, 0, 0);
  const olay = (zaman: number, tur = 'donma', ileti?: string) => ({ zaman, tur, ...(ileti ? { ileti } : {}) });

  it('refuses the 31st event of a UTC day and admits the first of the next day with count 1', () => {
    let q: HataKuyrugu = BOS_HATA_KUYRUGU;
    for (let i = 0; i < 30; i++) q = kuyrugaEkle(q, olay(gun + i, 'program-hatasi', `h${i}`));
    expect(q.gunluk).toBe(30);
    expect(q.olaylar).toHaveLength(20);
    expect(kuyrugaEkle(q, olay(gun + 99, 'program-hatasi', 'yeni'))).toBe(q);
    const ertesi = kuyrugaEkle(q, olay(Date.UTC(2026, 11, 18, 0, 0, 1), 'program-hatasi', 'yeni'));
    expect(ertesi.gun).toBe('2026-12-18');
    expect(ertesi.gunluk).toBe(1);
  });

  it.each([
    [599_999, false],
    [600_000, true],
    [-5, false],
  ])('the same kind and message %i ms later is admitted: %s', (fark, kabul) => {
    const q = kuyrugaEkle(BOS_HATA_KUYRUGU, olay(gun, 'donma'));
    const r = kuyrugaEkle(q, olay(gun + fark, 'donma'));
    expect(r !== q).toBe(kabul);
  });

  it('another message within ten minutes is admitted', () => {
    const q = kuyrugaEkle(BOS_HATA_KUYRUGU, olay(gun, 'program-hatasi', 'a'));
    expect(kuyrugaEkle(q, olay(gun + 1, 'program-hatasi', 'b')).olaylar).toHaveLength(2);
  });

  it('the 21st admitted event drops the oldest while the day count still rises', () => {
    let q: HataKuyrugu = BOS_HATA_KUYRUGU;
    for (let i = 0; i < 21; i++) q = kuyrugaEkle(q, olay(gun + i, 'kayit-hatasi', `h${i}`));
    expect(q.olaylar).toHaveLength(20);
    expect(q.olaylar[0].ileti).toBe('h1');
    expect(q.gunluk).toBe(21);
  });
});

describe('donmaMi', () => {
  it.each([
    [5_999, true, true, false],
    [6_000, true, true, true],
    [599_999, true, true, true],
    [600_000, true, true, false],
    [10_000, false, true, false],
    [10_000, true, false, false],
  ])('gap %i, visible before %s, now %s → %s', (bosluk, once, simdi, beklenen) => {
    expect(donmaMi(bosluk, once, simdi)).toBe(beklenen);
  });
});

describe('the freeze watch', () => {
  // A monotonic clock the test moves; each move ends with the watch's tick.
  function saat() {
    let simdi = 0;
    let gorunur = true;
    let tik: (() => void) | undefined;
    const kayitlar: number[] = [];
    const bekci = new DonmaBekcisi(
      { simdi: () => simdi, gorunur: () => gorunur, her: (ms, f) => ((tik = f), expect(ms).toBe(1_000)) },
      (sure) => kayitlar.push(sure),
    );
    bekci.kur();
    return {
      bekci,
      kayitlar,
      /** The next tick comes `ms` after the last one. */
      tikla(ms = 1_000) {
        simdi += ms;
        tik!();
      },
      gizle(g: boolean) {
        gorunur = !g;
        bekci.gorunurlukDegisti();
      },
      /** The start-up is over and the page kept time long enough to count. */
      yerles() {
        bekci.acilisiBitir();
        for (let i = 0; i < YERLESME_TIKI; i++) this.tikla();
        expect(bekci.sayiyor).toBe(true);
      },
    };
  }
  beforeEach(() => hataRaporuDurumunuSifirla());
  afterEach(() => hataRaporuDurumunuSifirla());

  it('counts no gap of the start-up: before its work ends, nor until the page has kept time after it', () => {
    const s = saat();
    // The page's code and first screens on a loaded machine.
    s.tikla(9_000);
    s.tikla(20_000);
    s.bekci.acilisiBitir();
    // The job list drawn: a long gap right after it is still start-up, and restarts the calm count.
    s.tikla(1_000);
    s.tikla(1_000);
    s.tikla(7_000);
    for (let i = 0; i < YERLESME_TIKI - 1; i++) s.tikla(1_400);
    expect(s.bekci.sayiyor).toBe(false);
    s.tikla(5_999);
    expect(s.bekci.sayiyor).toBe(true);
    expect(s.kayitlar).toEqual([]);
    // From now on a gap of 6 s or more is a freeze, rounded to the millisecond.
    s.tikla(6_000.5);
    expect(s.kayitlar).toEqual([6_001]);
  });

  it('a page that never ends its start-up work reports nothing', () => {
    const s = saat();
    for (let i = 0; i < 10; i++) s.tikla(1_000);
    s.tikla(30_000);
    expect(s.bekci.sayiyor).toBe(false);
    expect(s.kayitlar).toEqual([]);
  });

  it('a long task of the page itself is not a hang: while it runs, and in the gap in which it ended', () => {
    const s = saat();
    s.yerles();
    const bitir = uzunIsIsaretle();
    s.tikla(40_000);
    s.tikla(1_000);
    s.tikla(9_000);
    bitir();
    // The task ended inside this gap (its last synchronous stretch, or the drawing of its result).
    s.tikla(12_000);
    // Released twice: the count does not go below nothing, and the next long gap is a freeze.
    bitir();
    s.tikla(1_000);
    s.tikla(8_000);
    expect(s.kayitlar).toEqual([8_000]);
  });

  it('two overlapping tasks: the gap after the first ends is still the second one\'s', () => {
    const s = saat();
    s.yerles();
    const a = uzunIsIsaretle();
    const b = etkinlikIsaretle('disa-aktarma');
    a();
    s.tikla(1_000);
    s.tikla(15_000);
    b();
    s.tikla(1_000);
    s.tikla(7_000);
    expect(s.kayitlar).toEqual([7_000]);
  });

  it('a real hang after the start-up is reported; hidden pages and a sleeping computer are not', () => {
    const s = saat();
    s.yerles();
    s.tikla(25_000);
    s.tikla(1_000);
    s.gizle(true);
    s.tikla(60_000);
    s.gizle(false);
    s.tikla(8_000);
    s.tikla(1_000);
    s.tikla(600_000);
    s.tikla(599_999);
    expect(s.kayitlar).toEqual([25_000, 599_999]);
  });
});

describe('raporGovdesi', () => {
  it('keeps the keys in order, rounds the MB and scrubs only messages', () => {
    const g = raporGovdesi(
      [
        { zaman: 1, tur: 'donma', sure: 7000 },
        { zaman: 2, tur: 'kayit-hatasi', ileti: 'C:\\a\\b.pdf yazılamadı', ayrinti: { sayfa: 4 } },
      ],
      { kurulum: 'k', surum: '', platform: 'Linux x86_64', cekirdek: 8, bellek: null, baglam: { isSayisi: 3, isMb: 2.5 } },
    );
    expect(Object.keys(g)).toEqual(['kurulum', 'surum', 'platform', 'cekirdek', 'bellek', 'isSayisi', 'isMb', 'acikIs', 'olaylar']);
    expect(g.surum).toBe('?');
    expect(g.isMb).toBe(3);
    expect(g.acikIs).toBeNull();
    expect(g.olaylar[0]).toEqual({ zaman: 1, tur: 'donma', sure: 7000 });
    expect(g.olaylar[1].ileti).toBe('[yol] yazılamadı');
  });

  it('names Windows by its NT version, else the engine platform', () => {
    expect(platformMetni('Mozilla/5.0 (Windows NT 10.0; Win64; x64)', 'Win32')).toBe('Windows NT 10.0');
    expect(platformMetni('Mozilla/5.0 (X11; Linux x86_64)', 'Linux x86_64')).toBe('Linux x86_64');
    expect(platformMetni('', '')).toBe('?');
  });

  it('carries the memory figures of a crash record', () => {
    expect(
      cokmeAyrintisi({ zaman: 1, tur: 'sayfa', sebep: 'bellek', cikisKodu: 0, neYapildi: 'yeniden-yuklendi', bellek: { yuzde: 93, bosMb: 100, toplamMb: 2000 } }),
    ).toEqual({ tur: 'sayfa', sebep: 'bellek', cikisKodu: 0, neYapildi: 'yeniden-yuklendi', bellekYuzde: 93, bosMb: 100, toplamMb: 2000 });
  });
});

describe('recording and sending', () => {
  let depo: BellekDeposu;
  let izin: Izin;
  const olaylar = new EventTarget();
  beforeEach(() => {
    vi.useFakeTimers();
    depo = new BellekDeposu();
    vi.stubGlobal('localStorage', depo);
    vi.stubGlobal('window', olaylar);
    hataRaporuDurumunuSifirla();
    izin = 'sorulmadi';
    hataRaporunuKur({ izin: () => izin, baglam: () => ({ isSayisi: 0, isMb: 0 }) });
  });
  afterEach(() => {
    hataRaporuDurumunuSifirla();
    vi.unstubAllGlobals();
    vi.useRealTimers();
  });

  it('asks once per page load, records nothing after a no, and a no empties the queue', () => {
    const soru = vi.fn();
    olaylar.addEventListener(HATA_IZNI_OLAYI, soru);
    hataOlayiEkle({ tur: 'program-hatasi', ileti: 'a' });
    hataOlayiEkle({ tur: 'program-hatasi', ileti: 'b' });
    expect(soru).toHaveBeenCalledTimes(1);
    expect(hataKuyrugunuOku().olaylar).toHaveLength(2);
    izin = 'hayir';
    hataIzniUygula(false);
    hataOlayiEkle({ tur: 'program-hatasi', ileti: 'c' });
    expect(hataKuyrugunuOku()).toEqual({ olaylar: [], gun: '', gunluk: 0 });
    olaylar.removeEventListener(HATA_IZNI_OLAYI, soru);
  });

  it('a damaged queue reads as empty', () => {
    depo.setItem('velmarquin-hata-kuyrugu', '{bozuk');
    expect(hataKuyrugunuOku().olaylar).toEqual([]);
    depo.setItem('velmarquin-hata-kuyrugu', JSON.stringify({ olaylar: [{ zaman: 1, tur: 'x' }] }));
    expect(hataKuyrugunuOku()).toEqual({ olaylar: [{ zaman: 1, tur: 'x' }], gun: '', gunluk: 0 });
  });

  it('without a configured service no request is made', async () => {
    const getir = vi.fn();
    vi.stubGlobal('fetch', getir);
    izin = 'evet';
    hataOlayiEkle({ tur: 'donma', sure: 7000 });
    await hataRaporuGonder();
    expect(getir).not.toHaveBeenCalled();
    expect(hataKuyrugunuOku().olaylar).toHaveLength(1);
  });
});
