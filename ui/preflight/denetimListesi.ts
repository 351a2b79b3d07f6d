// The PDF check as a short list an operator can act on: what is wrong, what it does in print,
// what to do, on which pages and where on the sheet, and a switch for the four problems the export
// can repair. Every report is first adapted to the job's page order; the list itself is built from
// the adapted reports, and the boxes of a row are mapped onto the sheet preview on request.

import { PDFName, type PDFDocument } from 'pdf-lib';

import type { RgbTaramasi } from '../export/rgbTarama';
import { araci, ilkHarfBuyuk, ilkKonumlar, kutuOku, sayfaListesiMetni, tr } from './denetimOrtak';
import type { KilCizgiRaporu, ZenginSiyahRaporu } from './icerikYorumlayicisi';
import { KIL_SINIRI, YAZI_SINIRI } from './icerikYorumlayicisi';
import { karisimAlaniMetni, karisimSorunuVar, type KarisimRaporu } from './karisimAlani';
import { kutuDonustur, type Kutu, type Matris } from './matris';
import { renkliOverprintMetni, type OverprintRaporu, type SayfaYerlesimiGirdisi } from './overprint';
import {
  cozunurlukEsikleri,
  dusukCozunurlukMetni,
  gomulmemisResimMetni,
  montajOlcegiMetni,
  olcekDugmesiMetni,
  olcekOnerisi,
  olcekOnerisiMetni,
  RESIM_BICIMI_ACIKLAMASI,
  RESIM_BICIMI_ONERISI,
  resimBicimListesi,
  resimBicimleri,
  type ResimRaporu,
} from './resimTaramasi';
import { saydamlikEfektiMetni, saydamResimMetni } from './saydamlikMetinleri';
import type { SaydamlikRaporu } from './saydamlikTaramasi';

export type DenetimKimligi =
  | 'yazi'
  | 'saydam'
  | 'efekt'
  | 'karisim'
  | 'overprint'
  | 'rgb'
  | 'resim'
  | 'resimBicim'
  | 'gomulmemisResim'
  | 'kutu'
  | 'zenginSiyah'
  | 'kilCizgi';

export type DenetimDurumu = 'hata' | 'uyari' | 'iyi';
export type DuzeltmeTuru = 'yaziTipiGom' | 'saydamUyum' | 'karisimCmyk' | 'beyazOverprint';

/** Where the check panel stands: no check for this job (and why), scanning, or its rows ready. */
export type PanelDurumu =
  | { durum: 'yok'; neden: string }
  | { durum: 'taraniyor'; biten?: number; toplam?: number }
  | { durum: 'hazir' };

export interface DenetimSatiri {
  kimlik: DenetimKimligi;
  durum: DenetimDurumu;
  baslik: string;
  metin: string;
  baski: string;
  oneri?: string;
  sayfalar: number[];
  kutular?: { sayfa: number; kutu: Kutu }[];
  duzeltme?: { tur: DuzeltmeTuru; etiket: string; acik: boolean };
  eylem?: { tur: 'olcek'; etiket: string; deger: number };
  overprintCercevesi?: boolean;
}

export const DENETIM_BASLIKLARI: Record<DenetimKimligi, string> = {
  yazi: 'Yazı tipleri (gömülü mü)',
  saydam: 'Saydam arka planlı resimler',
  efekt: 'Saydamlık efektleri',
  karisim: 'Saydamlık karışım alanı',
  overprint: 'Üst üste baskı (overprint)',
  rgb: 'RGB renk',
  resim: 'Resim çözünürlüğü',
  resimBicim: 'Resim biçimi (JPEG 2000 / 16 bit)',
  gomulmemisResim: 'Gömülü olmayan resim',
  kutu: 'Kesim kutusu ve taşma payı',
  zenginSiyah: 'Zengin siyah küçük yazı',
  kilCizgi: 'Kıl çizgi (0,25 pt altı)',
};

export const DENETIM_GRUPLARI: readonly { ad: string; kimlikler: DenetimKimligi[] }[] = [
  { ad: 'Yazı tipleri', kimlikler: ['yazi'] },
  { ad: 'Resimler', kimlikler: ['gomulmemisResim', 'resim', 'resimBicim'] },
  { ad: 'Renk', kimlikler: ['zenginSiyah', 'rgb'] },
  { ad: 'Saydamlık', kimlikler: ['saydam', 'efekt', 'karisim'] },
  { ad: 'Üst baskı', kimlikler: ['overprint'] },
  { ad: 'Kutular', kimlikler: ['kutu'] },
  { ad: 'Çizgiler', kimlikler: ['kilCizgi'] },
];

export function denetimSatiriAnahtari(s: Pick<DenetimSatiri, 'kimlik' | 'baslik'>): string {
  return `${s.kimlik}:${s.baslik}`;
}

export interface YaziTipiRaporu {
  bulunamayan: { ad: string; sebep: string; sayfalar: number[] }[];
  bulunan: { ad: string; bilgisayar?: boolean; secilen?: boolean; sayfalar: number[] }[];
}

export interface KutuRaporu {
  sayfaSayisi: number;
  sayfalar: { sayfa: number; trim: boolean; tasma: [number, number, number, number] | null }[];
}

export type OlcekKipi = 'off' | 'fit' | 'fill' | 'stretch' | 'manual';

export interface DenetimGirdisi {
  yazi?: YaziTipiRaporu | null;
  saydamlik?: SaydamlikRaporu;
  karisim?: KarisimRaporu;
  overprint?: OverprintRaporu;
  resim?: ResimRaporu;
  rgb?: { sayfalar: number[]; adet: number };
  kutu?: KutuRaporu;
  zenginSiyah?: ZenginSiyahRaporu;
  kilCizgi?: KilCizgiRaporu;
  gerekliTasma?: number;
  olcekKipi?: OlcekKipi;
  acik?: Partial<Record<DuzeltmeTuru, boolean>>;
}

/** Splits a finding at its first " — ": both parts without a final full stop. */
export function parcala(metin: string): [string, string] {
  const nokta = (s: string) => s.replace(/\.\s*$/, '');
  const i = metin.indexOf(' — ');
  if (i < 0) return [nokta(metin), ''];
  return [nokta(metin.slice(0, i)), nokta(metin.slice(i + 3))];
}

const noktasiz = (s: string) => s.replace(/\.\s*$/, '');
const birlesim = (l: Iterable<number>) => [...new Set(l)].sort((a, b) => a - b);
const ondalik = (v: number, n: number) => v.toLocaleString('tr-TR', { minimumFractionDigits: 0, maximumFractionDigits: n });
const SIRA: Record<DenetimDurumu, number> = { hata: 0, uyari: 1, iyi: 2 };

/** The rows of the check, problems first, then warnings, then what the export repairs. */
export function denetimSatirlariOlustur(g: DenetimGirdisi): DenetimSatiri[] {
  const acik = g.acik ?? {};
  const satirlar: DenetimSatiri[] = [];

  if (g.yazi) {
    const b = g.yazi.bulunamayan;
    if (b.length > 0) {
      const ilk = b.slice(0, 4).map((y) => `${y.ad} (${y.sebep})`).join(', ');
      satirlar.push({
        kimlik: 'yazi',
        durum: 'hata',
        baslik: 'Gömülmemiş yazı tipi',
        metin: ilk + (b.length > 4 ? ` ve ${tr(b.length - 4)} yazı tipi daha` : ''),
        baski: 'RIP başka yazı tipi koyar, yazılar kayabilir ya da harfler bozuk çıkar',
        oneri: 'Tasarım programında yazı tipini gömerek ya da yazıları eğriye çevirerek yeniden PDF al',
        sayfalar: birlesim(b.flatMap((y) => y.sayfalar)),
      });
    }
    const f = g.yazi.bulunan;
    if (f.length > 0) {
      const on = !!acik.yaziTipiGom;
      const ilk = f
        .slice(0, 4)
        .map((y) => y.ad + (y.bilgisayar ? ' (bilgisayarda bulundu)' : y.secilen ? ' (seçilen dosyadan)' : ''))
        .join(', ');
      satirlar.push({
        kimlik: 'yazi',
        durum: on ? 'iyi' : 'uyari',
        baslik: 'Gömülmemiş yazı tipi (gömülebilir)',
        metin: ilk + (f.length > 4 ? ` ve ${tr(f.length - 4)} daha` : ''),
        baski: on ? 'Kayıtta gömülecek: RIP aynı yazı tipini basar' : 'Gömülmezse RIP başka yazı tipi koyar, yazılar kayabilir',
        sayfalar: birlesim(f.flatMap((y) => y.sayfalar)),
        duzeltme: { tur: 'yaziTipiGom', etiket: 'Gömülmemiş yazı tiplerini göm', acik: on },
      });
    }
  }

  if (g.saydamlik) {
    const r = g.saydamlik;
    const resimli = r.sayfalar.filter((s) => s.resim > 0);
    if (resimli.length > 0) {
      const on = !!acik.saydamUyum;
      satirlar.push({
        kimlik: 'saydam',
        durum: on ? 'iyi' : 'uyari',
        baslik: 'Saydam arka planlı resim',
        metin: noktasiz(saydamResimMetni(r, 'sayfa')),
        baski: on
          ? 'Dijital baskı uyumu açık: kayıtta arkası kutu çıkmasın diye uyarlanır'
          : 'Saydamlığı tanımayan RIP’te resmin arkası beyaz ya da siyah kutu çıkabilir',
        sayfalar: resimli.map((s) => s.sayfa),
        kutular: resimli.flatMap((s) => s.nesneler.filter((n) => n.tur === 'resim' && n.kutu).map((n) => ({ sayfa: s.sayfa, kutu: n.kutu as Kutu }))),
        duzeltme: { tur: 'saydamUyum', etiket: 'Dijital baskı uyumu', acik: on },
      });
    }
    const efektli = r.sayfalar.filter((s) => s.efekt > 0);
    if (efektli.length > 0) {
      satirlar.push({
        kimlik: 'efekt',
        durum: 'uyari',
        baslik: 'Saydamlık efekti',
        metin: noktasiz(saydamlikEfektiMetni(r)),
        baski:
          'Saydamlığı bölge bölge düzleştiren RIP’te efektin çevresinde ton farkı ya da ince çizgi görülebilir (ekranda görünmez)',
        oneri: 'RIP’te Adobe PDF Print Engine (APPE) yolu seçilsin; mümkün değilse tasarım programında saydamlık düzleştirilerek PDF alınsın',
        sayfalar: efektli.map((s) => s.sayfa),
        kutular: efektli.flatMap((s) => s.nesneler.filter((n) => n.tur === 'efekt' && n.kutu).map((n) => ({ sayfa: s.sayfa, kutu: n.kutu as Kutu }))),
      });
    }
  }

  if (g.karisim && karisimSorunuVar(g.karisim)) {
    const on = !!acik.karisimCmyk;
    satirlar.push({
      kimlik: 'karisim',
      durum: on ? 'iyi' : 'uyari',
      baslik: 'Saydamlık karışım alanı',
      metin: noktasiz(karisimAlaniMetni(g.karisim)),
      baski: on ? 'Kayıtta karışım alanı CMYK’ya sabitlenecek' : 'Dijital baskıda saydam bölge zeminden bir ton farklı kutu gibi çıkabilir',
      sayfalar: birlesim([...g.karisim.rgbKarisim, ...g.karisim.tanimsiz]),
      duzeltme: { tur: 'karisimCmyk', etiket: 'Saydamlık karışımını CMYK’ya sabitle', acik: on },
    });
  }

  if (g.overprint) {
    const r = g.overprint;
    const beyaz = r.sayfalar.filter((s) => s.beyaz > 0);
    if (beyaz.length > 0) {
      const on = !!acik.beyazOverprint;
      satirlar.push({
        kimlik: 'overprint',
        durum: on ? 'iyi' : 'hata',
        baslik: 'Beyaz üst üste baskı',
        metin: on
          ? `Beyaz overprint kapatıldı: ${tr(r.beyaz)} beyaz nesne dışa aktarımda üst üste basılmayacak`
          : `${tr(beyaz.length)} sayfada üst üste baskı ayarlı BEYAZ nesne var`,
        baski: on
          ? 'Beyaz nesneler kayıtta normal (delerek) basılacak'
          : 'Beyaz yazı ya da şekil baskıda kaybolur (alttaki renk görünür); ekran önizlemesi bunu göstermez',
        sayfalar: beyaz.map((s) => s.sayfa),
        duzeltme: { tur: 'beyazOverprint', etiket: 'Beyaz overprint’i kapat', acik: on },
        overprintCercevesi: true,
      });
    }
    const renkli = r.sayfalar.filter((s) => s.renkli > 0);
    if (renkli.length > 0) {
      satirlar.push({
        kimlik: 'overprint',
        durum: 'uyari',
        baslik: 'Renkli üst üste baskı',
        metin: renkliOverprintMetni(r),
        baski:
          'Üstteki renk alttakiyle karışır (ör. sarı üstüne mavi = yeşil); bilerek yapılmadıysa renk beklenenden farklı çıkar',
        sayfalar: renkli.map((s) => s.sayfa),
        overprintCercevesi: true,
      });
    }
  }

  if (g.rgb && g.rgb.adet > 0) {
    satirlar.push({
      kimlik: 'rgb',
      durum: 'uyari',
      baslik: 'RGB renk',
      metin: `${tr(g.rgb.adet)} RGB öğe (sayfa ${sayfaListesiMetni(g.rgb.sayfalar)})`,
      baski: 'RIP kendi ayarıyla CMYK’ya çevirir: canlı renkler (yeşil, turuncu, mavi) soluk ya da kayık çıkabilir',
      oneri: 'Renk önemliyse tasarım programında CMYK’ya çevrilerek PDF alınsın',
      sayfalar: birlesim(g.rgb.sayfalar),
    });
  }

  if (g.resim) {
    const r = g.resim;
    const gm = gomulmemisResimMetni(r);
    if (gm) {
      const [once, sonra] = parcala(gm);
      const l = r.gomulmemis.filter((x) => x.neden !== 'alternates');
      satirlar.push({
        kimlik: 'gomulmemisResim',
        durum: 'hata',
        baslik: 'Gömülü olmayan resim',
        metin: once,
        baski: ilkHarfBuyuk(sonra),
        oneri: 'Tasarım programında resimler gömülerek (bağlantılar paketlenip) yeniden PDF alınsın',
        sayfalar: birlesim(l.flatMap((x) => x.kullanimlar.map((k) => k.sayfa))),
        kutular: l.flatMap((x) => x.kullanimlar.map((k) => ({ sayfa: k.sayfa, kutu: k.kutu }))),
      });
    }
    if (r.dusuk.length > 0) {
      const montaj = montajOlcegiMetni(r);
      const T = (e: { uyari: number; belirgin: number }, ayrac: string) => `${e.uyari} ppi altı${ayrac}${e.belirgin} ppi altı belirgin`;
      const bir = r.dusuk.some((x) => x.birBit);
      const renk = r.dusuk.some((x) => !x.birBit);
      const baski =
        bir && renk
          ? `Pikselli ya da bulanık görünebilir (renkli / gri resimde ${T(cozunurlukEsikleri.renkli, ', ')}; 1 bit resimde ${T(cozunurlukEsikleri.birBit, ', ')})`
          : bir
            ? `Siyah-beyaz resmin kenarları tırtıklı görünebilir (1 bit resimde ${T(cozunurlukEsikleri.birBit, '; ')})`
            : `Pikselli ya da bulanık görünebilir (${T(cozunurlukEsikleri.renkli, '; ')})`;
      const ogut = 'daha yüksek çözünürlüklü resim istenmeli; resmi küçük basmak ppi’yi yükseltir';
      const o = olcekOnerisi(r);
      satirlar.push({
        kimlik: 'resim',
        durum: r.dusuk.some((x) => x.sinif === 'belirgin') ? 'hata' : 'uyari',
        baslik: 'Düşük çözünürlüklü resim',
        metin: parcala(dusukCozunurlukMetni(r))[0] + (montaj ? `. ${montaj}` : ''),
        baski,
        oneri: o ? `${olcekOnerisiMetni(o)}; olmuyorsa ${ogut}` : ilkHarfBuyuk(ogut),
        ...(o ? { eylem: { tur: 'olcek' as const, etiket: olcekDugmesiMetni(o), deger: o.yuzde } } : {}),
        sayfalar: birlesim(r.dusuk.flatMap((x) => x.kullanimlar.map((k) => k.sayfa))),
        kutular: r.dusuk.flatMap((x) => x.kullanimlar.map((k) => ({ sayfa: k.sayfa, kutu: k.kutu }))),
      });
    }
    const { jpx, bit16 } = resimBicimleri(r);
    if (jpx.length + bit16.length > 0) {
      const l = [...new Set([...jpx, ...bit16])];
      satirlar.push({
        kimlik: 'resimBicim',
        durum: 'uyari',
        baslik: 'Resim biçimi',
        metin: resimBicimListesi(r),
        baski: ilkHarfBuyuk(RESIM_BICIMI_ACIKLAMASI),
        oneri: RESIM_BICIMI_ONERISI,
        sayfalar: birlesim(l.flatMap((x) => x.kullanimlar.map((k) => k.sayfa))),
        kutular: l.flatMap((x) => x.kullanimlar.map((k) => ({ sayfa: k.sayfa, kutu: k.kutu }))),
      });
    }
  }

  if (g.kutu) {
    const yok = g.kutu.sayfalar.filter((s) => !s.trim).map((s) => s.sayfa);
    if (yok.length > 0) {
      satirlar.push({
        kimlik: 'kutu',
        durum: 'uyari',
        baslik: 'Kesim kutusu (TrimBox) yok',
        metin: `${tr(yok.length)} sayfada kesim kutusu yok (sayfa ${sayfaListesiMetni(yok)})`,
        baski:
          'Kesim ölçüsü sayfanın kendisinden alınır; PDF taşma payıyla verildiyse iş taşma kadar büyük kesilir — sayfa ölçüsünü kontrol et',
        sayfalar: yok,
      });
    }
    const gerek = g.gerekliTasma ?? 0;
    if (gerek > 0) {
      const az = g.kutu.sayfalar.filter((s) => s.trim && s.tasma && Math.min(...s.tasma) < gerek - 0.05);
      if (az.length > 0) {
        const enAz = Math.min(...az.map((s) => Math.min(...(s.tasma as number[]))));
        satirlar.push({
          kimlik: 'kutu',
          durum: 'uyari',
          baslik: 'Taşma payı az',
          metin: `${tr(az.length)} sayfada PDF’in taşma payı ${ondalik(gerek, 2)} mm’den az (en az ${ondalik(enAz, 1)} mm; sayfa ${sayfaListesiMetni(az.map((s) => s.sayfa))})`,
          baski: 'Kesimde kenarda beyaz çizgi kalabilir',
          oneri: 'İşaretler sekmesinde otomatik taşma (aynalı / uzatılmış) açılabilir ya da taşma paylı PDF istenmeli',
          sayfalar: az.map((s) => s.sayfa),
        });
      }
    }
  }

  if (g.zenginSiyah && g.zenginSiyah.adet > 0) {
    const r = g.zenginSiyah;
    const enKucuk = r.yazilar.length > 0 ? Math.min(...r.yazilar.map((y) => y.punto)) : NaN;
    satirlar.push({
      kimlik: 'zenginSiyah',
      durum: 'uyari',
      baslik: 'Zengin siyah küçük yazı',
      metin: `${tr(r.adet)} küçük yazı (${YAZI_SINIRI} pt altı, en küçük ${ondalik(Math.round(enKucuk * 10) / 10, 1)} pt) dört renkli siyah (sayfa ${sayfaListesiMetni(r.sayfaAdetleri.map((s) => s.sayfa))})`,
      baski: 'Kalıplar milim kayarsa harf kenarı renkli, bulanık çıkar; küçük siyah yazı yalnız %100 K olmalı',
      oneri: 'Tasarım programında küçük siyah yazı yalnız %100 K (tek renk) yapılmalı',
      sayfalar: birlesim(r.sayfaAdetleri.map((s) => s.sayfa)),
      kutular: r.yazilar.map((y) => ({ sayfa: y.sayfa, kutu: y.kutu })),
    });
  }

  if (g.kilCizgi) {
    const a = g.kilCizgi.adaylar.filter((x) => x.kalinlik < KIL_SINIRI - 1e-9);
    if (a.length > 0) {
      const sayfalar = birlesim(a.map((x) => x.sayfa));
      const sifir = a.filter((x) => x.kalinlik <= 1e-6).length;
      const enInce = Math.min(...a.map((x) => x.kalinlik));
      const sinirli = sayfalar.some((s) => g.kilCizgi!.sinirli.includes(s));
      const limitMm = ondalik(Math.round(((KIL_SINIRI * 25.4) / 72) * 100) / 100, 2);
      satirlar.push({
        kimlik: 'kilCizgi',
        durum: sifir > 0 ? 'hata' : 'uyari',
        baslik: 'Kıl çizgi',
        metin:
          `${sinirli ? 'En az ' : ''}${tr(a.length)} çizgi ${ondalik(KIL_SINIRI, 2)} pt’den (${limitMm} mm) ince (` +
          (sifir > 0 ? `${tr(sifir)} tanesinin kalınlığı 0` : `en incesi ${ondalik(Math.round(enInce * 1000) / 1000, 3)} pt`) +
          `; sayfa ${sayfaListesiMetni(sayfalar)})`,
        baski:
          sifir > 0
            ? 'Kalınlığı 0 olan çizgi ekranda görünür ama kalıpta yok olur; ince çizgiler kesik ya da hiç çıkmayabilir'
            : 'Çok ince çizgi kalıpta tutmaz: baskıda kesik kesik ya da hiç çıkmayabilir',
        oneri: `Tasarım programında çizgi en az ${ondalik(KIL_SINIRI, 2)} pt yapılmalı`,
        sayfalar,
        kutular: a.map((x) => ({ sayfa: x.sayfa, kutu: x.kutu })),
      });
    }
  }

  return satirlar.map((s, i) => ({ s, i })).sort((x, y) => SIRA[x.s.durum] - SIRA[y.s.durum] || x.i - y.i).map((x) => x.s);
}

export function durumSayilari(satirlar: readonly DenetimSatiri[]): Record<DenetimDurumu, number> {
  const n = { hata: 0, uyari: 0, iyi: 0 };
  for (const s of satirlar) n[s.durum]++;
  return n;
}

/** What the check could not measure, for the panel's folded notes. */
export function olculemeyenNotlari(g: DenetimGirdisi): string[] {
  const notlar: string[] = [];
  const enCok = Math.max(
    0,
    g.resim?.okunamayan ?? 0,
    g.zenginSiyah?.okunamayan ?? 0,
    g.kilCizgi?.okunamayan ?? 0,
    g.saydamlik?.okunamayan ?? 0,
    g.overprint?.okunamayan ?? 0,
  );
  if (enCok > 0)
    notlar.push(`${tr(enCok)} sayfanın içeriği okunamadı (bozuk ya da çok büyük içerik akışı): o sayfalarda resim, yazı ve çizgi denetimi eksik.`);
  if (g.yazi === null) notlar.push('Yazı tipleri denetlenemedi.');
  if (g.resim && (g.olcekKipi === 'fit' || g.olcekKipi === 'fill' || g.olcekKipi === 'stretch'))
    notlar.push(
      'Ölçeklendirme «sığdır / doldur» iken montajda resmin büyümesi hesaba katılmaz (ölçek sayfa başına değişir): resim çözünürlüğü PDF’teki ölçüsüyle denetlenir. «Elle yüzde» girilince ölçek hesaba katılır ve ölçek önerisi çıkar.',
    );
  if (g.resim && g.resim.olculen.some((r) => r.jpx))
    notlar.push(
      'JPEG 2000 resmin bit derinliği ve renk uzayı resmin içindedir, okunmaz (yalnız «JPEG 2000» denir). RIP’in bu biçimi okuyup okuyamadığı da bilinmez: satır uyarıdır, PDF’e dokunulmaz.',
    );
  if (g.kilCizgi && g.kilCizgi.haric > 0)
    notlar.push(`${tr(g.kilCizgi.haric)} ince kesim çizgisi / kros (kayıt rengi) kıl çizgi sayılmadı: basılmazlar ya da kasten incedirler.`);
  notlar.push(
    'Saydamlığın ve karışım alanının baskıdaki gerçek görünümü (ton farkı) burada çizilmez; PDF’in yapısı denetlenir. Kesin sonuç RIP’te ya da Ghostscript ile ölçülür.',
  );
  notlar.push(
    'Dolguyla çizilmiş ince şekiller (ör. 0,1 mm’lik dikdörtgen), konturlu yazı, Type3 harfleri ve not (yorum) görünümleri kıl çizgi denetimine girmez.',
  );
  return notlar;
}

const MM = 25.4 / 72;

/** The TrimBox of every page and the bleed around it, in millimetres. */
export function kutulariTara(doc: PDFDocument): KutuRaporu {
  const ara = araci(doc.context);
  const sayfalar = doc.getPages();
  return {
    sayfaSayisi: sayfalar.length,
    sayfalar: sayfalar.map((p, i) => {
      const leaf = p.node;
      const trim = kutuOku(leaf.get(PDFName.of('TrimBox')), ara);
      if (!trim) return { sayfa: i + 1, trim: false, tasma: null };
      let medya: Kutu | undefined;
      let kirp: Kutu | undefined;
      try {
        medya = kutuOku(leaf.MediaBox(), ara);
        kirp = kutuOku(leaf.CropBox(), ara);
      } catch {
        /* a damaged box reads as missing */
      }
      const m = medya ?? trim;
      const tasmaKutusu = kutuOku(leaf.get(PDFName.of('BleedBox')), ara) ?? kirp ?? m;
      const b: Kutu = [Math.max(tasmaKutusu[0], m[0]), Math.max(tasmaKutusu[1], m[1]), Math.min(tasmaKutusu[2], m[2]), Math.min(tasmaKutusu[3], m[3])];
      const mm = (v: number) => Math.max(0, Math.round(v * MM * 10) / 10);
      return {
        sayfa: i + 1,
        trim: true,
        tasma: [mm(trim[0] - b[0]), mm(trim[1] - b[1]), mm(b[2] - trim[2]), mm(b[3] - trim[3])] as [number, number, number, number],
      };
    }),
  };
}

export function kutuRaporunuSirayaUyarla(r: KutuRaporu, sira: readonly (number | null | undefined)[]): KutuRaporu {
  const ilk = ilkKonumlar(sira);
  return {
    ...r,
    sayfalar: r.sayfalar
      .filter((s) => ilk.has(s.sayfa))
      .map((s) => ({ ...s, sayfa: ilk.get(s.sayfa) as number }))
      .sort((a, b) => a.sayfa - b.sayfa),
  };
}

export function rgbRaporunuSirayaUyarla(r: RgbTaramasi, sira: readonly (number | null | undefined)[]): { sayfalar: number[]; adet: number } {
  const ilk = ilkKonumlar(sira);
  const sayfalar = birlesim(r.sayfalar.filter((s) => ilk.has(s)).map((s) => ilk.get(s) as number));
  return { sayfalar, adet: sayfalar.length > 0 ? r.gorsel + r.renkKomutu : 0 };
}

export interface DenetimVurgusu {
  sayfa: number;
  x: number;
  y: number;
  w: number;
  h: number;
}

/** A row's boxes on the current sheet face (mm from its top-left corner), at most `sinir`. */
export function denetimVurgulari(
  kutular: readonly { sayfa: number; kutu: Kutu }[],
  yerlesimler: readonly SayfaYerlesimiGirdisi[],
  sinir = 600,
): DenetimVurgusu[] {
  const sayfaKutulari = new Map<number, Kutu[]>();
  for (const k of kutular) {
    const l = sayfaKutulari.get(k.sayfa);
    if (l) l.push(k.kutu);
    else sayfaKutulari.set(k.sayfa, [k.kutu]);
  }
  const sonuc: DenetimVurgusu[] = [];
  for (const y of yerlesimler) {
    for (const k of sayfaKutulari.get(y.sayfa) ?? []) {
      if (sonuc.length >= sinir) return sonuc;
      const m = kutuDonustur(k, y.m as unknown as Matris);
      const x0 = Math.max(m[0], y.kirp[0]);
      const y0 = Math.max(m[1], y.kirp[1]);
      const x1 = Math.min(m[2], y.kirp[2]);
      const y1 = Math.min(m[3], y.kirp[3]);
      if (x1 - x0 < -1e-6 || y1 - y0 < -1e-6) continue;
      sonuc.push({ sayfa: y.sayfa, x: x0 * MM, y: y.yukseklik - y1 * MM, w: Math.max(0, x1 - x0) * MM, h: Math.max(0, y1 - y0) * MM });
    }
  }
  return sonuc;
}
