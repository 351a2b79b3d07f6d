// Variable data in an output: before the first face the fields are checked against the data and
// an output that would print wrongly is refused (missing columns, glyphs a font lacks, barcodes
// that cannot be encoded, missing or broken images); fonts and images are embedded once and all
// barcodes rendered in one batch. Each cell with a page and a record then gets its fields drawn,
// and after the last face the texts that did not fit are reported.

import type { PDFDocument, PDFFont, PDFPage } from 'pdf-lib';
import { PDFDocument as PdfBelgesi } from 'pdf-lib';
import { formatInUnit, UNIT_LABELS } from '../imposition/birimler';
import { hasMixedPageSizes } from '../imposition/sayfaGeometrisi';
import { fixedFacePages, vdpPrintCounts, type TabakaGozu, type TabakaYuzu } from '../imposition/tabaka';
import { mesajBirimi } from '../imposition/tabakaTurleri';
import { barkodTuru } from '../fonts-vdp/barkodTurleri';
import { barkodHataIletisi, barkodlariHazirla, type BarkodHaritasi } from '../fonts-vdp/barkodHazirligi';
import {
  bilinmeyenDolarAdlari,
  kalibiDoldur,
  kalipSutunlari,
  sutunAnahtari,
  alanDegeri,
  eksikSutunlar,
} from '../fonts-vdp/vdpKalip';
import {
  kayitDegerleri,
  ozelSutunlar,
  sayfaNoAlanlariniEle,
  tekrarlananDegerler,
  tumSutunlar,
  type SayfaBilgisi,
} from '../fonts-vdp/ozelAlanlar';
import { alanBuYuzdeMi, alanKesimDisindaMi, donmusOlcu, type Olcu, type VeriAlani } from '../fonts-vdp/vdpAlan';
import { vdpAyariniNormallestir, type DegiskenVeriAyarlari } from '../fonts-vdp/vdpAyari';
import { vdpAlanlariniCiz, type VdpGorseli, type VdpYaziTipi } from '../fonts-vdp/vdpCizimi';
import type { Kayit } from '../fonts-vdp/veriTablosu';
import { gizliKatmanlariIsaretle } from '../sources/katmanlar';
import { jpegBoyutunuDenetle, jpegExifDonusu } from '../sources/resimBilgisi';
import { kullaniciPngsiniGom } from '../sources/pngCozucu';
import { eksikVarliklar, type VarlikKitapligi } from '../sources/varlikKitapligi';
import type { DejavuCifti } from './dejavu';
import type { CiktiBaglami, DegiskenVeriKancasi } from './kancalar';

// ---------------------------------------------------------------------------------------------
// Fonts of text fields: the font library plugs in here; without it only DejaVu Sans is at hand.

/** The font of a field as the font library resolves it. */
export interface VdpAlanYaziTipi {
  /** One key per font source: fields of the same source share one embedded font. */
  anahtar: string;
  /** Display name for sentences. */
  ad: string;
  /** The embedded DejaVu pair serves this source (its bold or regular face). */
  dejavu: 'regular' | 'bold' | null;
  sahteKalin: boolean;
  sahteItalik: boolean;
  /** A font of the host's system that must be listed before it can be read. */
  sistem: boolean;
}

export interface VdpYaziTipiAlani {
  alanYaziTipi(alan: VeriAlani): VdpAlanYaziTipi;
  /** Reads the source's file (asset library, font assets, host) and embeds it as a subset. */
  gom(alan: VeriAlani, belge: PDFDocument, kitaplik: VarlikKitapligi | undefined): Promise<PDFFont>;
  sistemYaziTipleriniYukle?(): Promise<unknown>;
  /** The characters of the text the font lacks, each once, in order of first appearance. */
  eksikHarfler(metin: string, glifVar: (kod: number) => boolean): string[];
}

let yaziTipiAlani: VdpYaziTipiAlani | undefined;

/** Registers the font library's part (undefined removes it). */
export function vdpYaziTipiAlaniniAyarla(alan: VdpYaziTipiAlani | undefined): void {
  yaziTipiAlani = alan;
}

const DEJAVU_KIMLIGI = 'dejavu-sans';

function alaninYaziTipi(alan: VeriAlani): VdpAlanYaziTipi {
  if (yaziTipiAlani) return yaziTipiAlani.alanYaziTipi(alan);
  const id = alan.font || DEJAVU_KIMLIGI;
  const dejavu = id === DEJAVU_KIMLIGI ? (alan.bold ? 'bold' : 'regular') : null;
  return { anahtar: dejavu ? `dejavu:${alan.bold ? 1 : 0}` : id, ad: dejavu ? 'DejaVu Sans' : id, dejavu, sahteKalin: false, sahteItalik: !!alan.italic, sistem: id.startsWith('sistem:') };
}

function glifTesti(font: PDFFont): ((kod: number) => boolean) | undefined {
  const fk = (font as unknown as { embedder?: { font?: { hasGlyphForCodePoint?(k: number): boolean } } }).embedder?.font;
  return typeof fk?.hasGlyphForCodePoint === 'function' ? (k) => fk.hasGlyphForCodePoint!(k) : undefined;
}

// ---------------------------------------------------------------------------------------------
// Sentences

const tirnakli = (ad: string) => `"${ad}"`;

/** "kayıt 1, 2, 3" with at most `en` numbers, then " ve k kayıt daha". */
function kayitListesi(kayitlar: Iterable<number>, en: number): string {
  const liste = [...new Set(kayitlar)].sort((a, b) => a - b);
  const kalan = liste.length - en;
  return 'kayıt ' + liste.slice(0, en).join(', ') + (kalan > 0 ? ` ve ${kalan} kayıt daha` : '');
}

const kisalt = (metin: string, en: number) => (metin.length > en ? metin.slice(0, en) + '…' : metin);

export const vdpVeriYokMetni = (sutunlar: readonly string[]) =>
  `Değişken veri alanları veri bekliyor ama veri yüklenmedi (${sutunlar.slice(0, 5).map((s) => `{${s}}`).join(', ')}). Veri sekmesinden Excel / CSV yükle ya da numara ekle.`;

export function vdpEksikSutunMetni(ciftler: readonly [string, string][], basliklar: readonly string[]): string {
  const parcalar = ciftler.slice(0, 5).map(([alan, sutun]) => `${tirnakli(alan)} alanı {${sutun}} sütununu arıyor`);
  return `Değişken veride bulunamayan sütun: ${parcalar.join(' · ')}. Veri dosyasındaki başlıklar: ${basliklar.length ? basliklar.join(', ') : '(yok)'}. Alanın kalıbını ya da Excel başlığını düzelt.`;
}

export function vdpBosBarkodMetni(kayitlar: readonly number[]): string {
  const n = new Set(kayitlar).size;
  return `Değişken veride ${n} kayıtta barkod boş: ${kayitListesi(kayitlar, 10)}. Bu kayıtlar barkodsuz basılırdı; veri dosyasında doldur ya da sil.`;
}

export function vdpBarkodHatasiMetni(girdiler: readonly string[]): string {
  const kalan = girdiler.length - 5;
  return `Değişken veride ${girdiler.length} barkod basılamıyor: ${girdiler.slice(0, 5).join(' · ')}${kalan > 0 ? ` · ve ${kalan} kayıt daha` : ''}. Veri dosyasında bu satırları düzeltip yeniden yükle.`;
}

// ---------------------------------------------------------------------------------------------
// The call's state

interface Uyum {
  kesim: Set<number>;
  kutu: Set<number>;
  kucuk: Set<number>;
  oto: boolean;
}

interface VdpDurumu {
  vdp: DegiskenVeriAyarlari;
  adlar: string[];
  hucreBasina: boolean;
  toplamKayit: number;
  siraToplami: number;
  sabitSayfalar: Set<number> | null;
  /** Embedded font per field id. */
  alanFontlari: Map<string, VdpYaziTipi>;
  gorseller: Map<string, VdpGorseli>;
  semboller: BarkodHaritasi;
  barkodHatasiVar: boolean;
  kodAlanAdlari: string[];
  uyum: Map<string, Uyum>;
  hazir: boolean;
}

function hucreBasinaMi(b: CiktiBaglami): boolean {
  const c = b.c;
  return hasMixedPageSizes(c) && (c.mode === 'multi' || (c.mode === 'none' && !!c.sourceSize));
}

function kartOlcusu(d: Pick<VdpDurumu, 'hucreBasina'>, b: CiktiBaglami, g: TabakaGozu): Olcu {
  return d.hucreBasina ? donmusOlcu({ w: g.w, h: g.h }, g.rotation) : { w: b.c.w, h: b.c.h };
}

function sayfaBilgisi(d: VdpDurumu, g: TabakaGozu): SayfaBilgisi {
  const indeks = g.listIndex ?? g.orderIndex;
  return {
    sira: Math.max(0, indeks + 1),
    toplam: d.siraToplami,
    sabit: !!d.sabitSayfalar && g.page !== null && d.sabitSayfalar.has(g.page),
  };
}

function hucreDegerleri(d: VdpDurumu, b: CiktiBaglami, g: TabakaGozu): Kayit {
  return kayitDegerleri(d.vdp, g.copy as number, { an: b.an, toplamKayit: d.toplamKayit, sayfa: sayfaBilgisi(d, g) });
}

const kayitliHucreler = function* (yuzler: readonly TabakaYuzu[]) {
  for (const yuz of yuzler) for (const g of yuz.cells) if (g.page !== null && g.copy !== null && g.copy !== undefined && g.copy >= 0) yield { yuz, g };
};

// ---------------------------------------------------------------------------------------------
// Preparation

async function hazirla(b: CiktiBaglami): Promise<VdpDurumu> {
  const { c, sorun } = b;
  const vdp = vdpAyariniNormallestir(c.vdp);
  const adlar = tumSutunlar(vdp);
  const d: VdpDurumu = {
    vdp,
    adlar,
    hucreBasina: hucreBasinaMi(b),
    toplamKayit: vdpPrintCounts(c)?.records ?? Math.max(1, vdp.copies),
    siraToplami: Array.isArray(c.order) ? c.order.length : 0,
    sabitSayfalar: ozelSutunlar(vdp).some((o) => o.tur === 'sayfa') ? new Set(fixedFacePages(c)) : null,
    alanFontlari: new Map(),
    gorseller: new Map(),
    semboller: new Map(),
    barkodHatasiVar: false,
    kodAlanAdlari: vdp.fields.filter((a) => a.kind === 'code').map((a) => a.name),
    uyum: new Map(),
    hazir: false,
  };

  // 1. DejaVu (its failure is said by the assembly).
  const dejavu = await b.dejavu('Değişken veri');
  if (!dejavu) return d;
  d.hazir = true;

  // 2. Missing columns.
  const eksik = eksikSutunlar(vdp.fields, adlar);
  const sutunEksik = eksik.length > 0;
  const satirVar = vdp.data.rows.length > 0;
  if (sutunEksik) {
    const ciftler = eksik.map(([alan, ham]) => [alan, ham.slice(1, -1)] as [string, string]);
    if (!satirVar && !vdp.data.numbering) sorun.hata(vdpVeriYokMetni([...new Set(ciftler.map(([, s]) => s))]));
    else sorun.hata(vdpEksikSutunMetni(ciftler, vdp.data.columns));
  }

  // 3. Dollar words that name no column.
  for (const a of vdp.fields) {
    const adlari = bilinmeyenDolarAdlari(a.template, adlar);
    if (adlari.length) {
      sorun.not(
        `${tirnakli(a.name)} alanında ${adlari.slice(0, 3).map((n) => `“${n}”`).join(', ')} veride bir sütun değil; olduğu gibi basıldı. Sütun adı değiştiyse alanın içeriğini düzelt (sütun düğmeleri doğru adı yazar).`,
      );
    }
  }

  // 4. Fields outside the trim, per distinct card size.
  const olculer = new Map<string, Olcu>();
  for (const { g } of kayitliHucreler(b.yuzler)) {
    const o = kartOlcusu(d, b, g);
    const r = { w: Math.round(o.w * 100) / 100, h: Math.round(o.h * 100) / 100 };
    olculer.set(`${r.w}x${r.h}`, r);
  }
  const karisik = olculer.size > 1;
  const birim = mesajBirimi({ birim: b.birim });
  const kodDisarida: string[] = [];
  const yaziDisarida: string[] = [];
  for (const o of olculer.values()) {
    for (const a of vdp.fields) {
      if (a.kind === 'image' || !alanKesimDisindaMi(a, o)) continue;
      let giris = tirnakli(a.name);
      if (a.kind === 'code' && a.symbology) giris += ` (${barkodTuru(a.symbology).etiket})`;
      if (karisik) giris += ` ${formatInUnit(o.w, birim)}×${formatInUnit(o.h, birim)} ${UNIT_LABELS[birim]} sayfada`;
      (a.kind === 'code' ? kodDisarida : yaziDisarida).push(giris);
    }
  }
  if (kodDisarida.length) {
    sorun.hata(
      `Barkod / QR alanı kesimin dışına taşıyor: ${kodDisarida.slice(0, 5).join(', ')}. Kesilince okunmaz; alanı kesim içine al${karisik ? ' (karışık ebatlı işte alanlar EN KÜÇÜK sayfaya sığmalı)' : ''}.`,
    );
  }
  if (yaziDisarida.length) {
    sorun.not(`Metin alanı kesimin dışına taşıyor: ${yaziDisarida.slice(0, 5).join(', ')}. Yazı kutunun dışına çıkıyorsa kesilir; kontrol et.`);
  }

  // 5 and 6. Fonts of text fields, once per source.
  const yazilar = vdp.fields.filter((a) => a.kind === 'text');
  const fa = yaziTipiAlani;
  if (fa?.sistemYaziTipleriniYukle && yazilar.some((a) => alaninYaziTipi(a).sistem)) {
    try {
      await fa.sistemYaziTipleriniYukle();
    } catch {
      // the fonts that need the list say so when they are embedded
    }
  }
  const kaynakFontlari = new Map<string, Promise<PDFFont>>();
  for (const a of yazilar) {
    const y = alaninYaziTipi(a);
    try {
      let font: PDFFont;
      if (y.dejavu) font = dejavu[y.dejavu];
      else {
        if (!fa) throw new Error('yazı tipi kitaplığı bu sürümde yok');
        let p = kaynakFontlari.get(y.anahtar);
        if (!p) kaynakFontlari.set(y.anahtar, (p = fa.gom(a, b.belge, b.kitaplik)));
        font = await p;
      }
      d.alanFontlari.set(a.id, { font, sahteKalin: y.sahteKalin, sahteItalik: y.sahteItalik });
    } catch (e) {
      sorun.hata(
        `${tirnakli(a.name)} alanının yazı tipi (${y.ad}) yüklenemedi: ${e instanceof Error ? e.message : String(e)}. Alanın yazı tipini değiştir ya da dosyayı yeniden yükle.`,
      );
    }
  }

  // 7. One pass over the printed cells.
  const isler: { symbology: string; text: string; kayit: number; alan: string }[] = [];
  const bosBarkodlu = new Set<number>();
  const gorselAnahtarlari = new Set<string>();
  const eksikHarf = new Map<string, { alan: VeriAlani; harfler: string[]; kayitlar: number[] }>();
  const glifTestleri = new Map<string, ((k: number) => boolean) | undefined>();
  for (const { g } of kayitliHucreler(b.yuzler)) {
    const kayit = (g.copy as number) + 1;
    const degerler = hucreDegerleri(d, b, g);
    for (const a of sayfaNoAlanlariniEle(vdp.fields, vdp, sayfaBilgisi(d, g))) {
      if (a.kind === 'code') {
        const metin = kalibiDoldur(a.template, degerler, adlar).trim();
        if (metin) isler.push({ symbology: a.symbology, text: metin, kayit, alan: a.name });
        else bosBarkodlu.add(kayit);
      } else if (a.kind === 'image') {
        const anahtar = kalibiDoldur(a.template, degerler, adlar).trim();
        if (anahtar) gorselAnahtarlari.add(anahtar);
      } else if (fa) {
        const y = d.alanFontlari.get(a.id);
        if (!y) continue;
        if (!glifTestleri.has(a.id)) glifTestleri.set(a.id, glifTesti(y.font));
        const test = glifTestleri.get(a.id);
        if (!test) continue;
        const harfler = fa.eksikHarfler(alanDegeri(a, degerler, adlar), test);
        if (!harfler.length) continue;
        let e = eksikHarf.get(a.id);
        if (!e) eksikHarf.set(a.id, (e = { alan: a, harfler: [], kayitlar: [] }));
        for (const h of harfler) if (!e.harfler.includes(h)) e.harfler.push(h);
        if (e.kayitlar.at(-1) !== kayit) e.kayitlar.push(kayit);
      }
    }
  }

  // 8. Glyphs a font lacks.
  for (const { alan, harfler, kayitlar } of eksikHarf.values()) {
    const kalan = kayitlar.length - 8;
    sorun.hata(
      `${tirnakli(alan.name)} (${alaninYaziTipi(alan).ad}) alanının yazı tipinde olmayan harf var: ${harfler.slice(0, 12).join(' ')} — kayıt ${kayitlar.slice(0, 8).join(', ')}${kalan > 0 ? ` ve ${kalan} kayıt daha` : ''}. Bu harfler boş basılırdı; onları taşıyan bir yazı tipi seç (DejaVu Sans hepsini taşır) ya da veriyi düzelt.`,
    );
  }

  // 9. Per-row checks of the fields fed by the data, the number or the record position.
  if (!sutunEksik && satirVar) {
    const besleyen = new Set(vdp.data.columns.map(sutunAnahtari));
    if (vdp.data.numbering) besleyen.add(sutunAnahtari(vdp.data.numbering.column));
    const sira = ozelSutunlar(vdp).find((o) => o.tur === 'sira');
    if (sira) besleyen.add(sutunAnahtari(sira.ad));
    const kontrol = vdp.fields.filter((a) => a.kind !== 'image' && kalipSutunlari(a.template, adlar).some((s) => besleyen.has(sutunAnahtari(s))));
    if (kontrol.length) {
      const satirlar = vdp.data.rows.map((_, i) => kayitDegerleri(vdp, i, { an: b.an, toplamKayit: d.toplamKayit }));
      for (const a of kontrol) {
        const degerler = satirlar.map((r) => alanDegeri(a, r, adlar));
        if (a.kind === 'text') {
          const bos = degerler.flatMap((v, i) => (v.trim() ? [] : [i + 1]));
          if (bos.length > 0 && bos.length < degerler.length) {
            const kalan = bos.length - 6;
            sorun.not(
              `${tirnakli(a.name)} alanı ${bos.length} kayıtta boş (kayıt ${bos.slice(0, 6).join(', ')}${kalan > 0 ? ` ve ${kalan} kayıt daha` : ''}); o kartlarda bu yazı basılmaz.`,
            );
          }
        } else {
          const tekrar = tekrarlananDegerler(degerler);
          if (tekrar.length) {
            const kalan = tekrar.length - 3;
            const parcalar = tekrar.slice(0, 3).map((t) => `${kisalt(t.deger, 30)} (kayıt ${t.kayitlar.join(', ')})`);
            sorun.not(
              `${tirnakli(a.name)} alanında aynı değer birden çok kayıtta: ${parcalar.join(' · ')}${kalan > 0 ? ` ve ${kalan} değer daha` : ''}. Seri numaralı işte aynı numara iki kez basılır; bilerek değilse veriyi düzelt.`,
            );
          }
        }
      }
    }
  }

  // 10. Empty barcodes.
  if (!sutunEksik && bosBarkodlu.size) sorun.hata(vdpBosBarkodMetni([...bosBarkodlu]));

  // 11. All barcodes at once: into the call's own map in an export, through the cache in a preview.
  const onizleme = sorun.onizlemeMi;
  if (isler.length) {
    await barkodlariHazirla(isler, {
      hedef: onizleme ? undefined : d.semboller,
      ilerleme: (biten, toplam) => b.ilerleme(biten, toplam, 'barkod'),
    });
  }

  // 12. Values a symbology refuses, one entry per record and field.
  const girdiler: string[] = [];
  const gorulen = new Set<string>();
  for (const is of isler) {
    const sebep = barkodHataIletisi(is.symbology, is.text, onizleme ? undefined : d.semboller);
    if (sebep === null) continue;
    const giris = `Kayıt ${is.kayit} (${is.alan}: “${kisalt(is.text, 40)}”) ${sebep.replace(/\.+$/, '')}`;
    if (gorulen.has(giris)) continue;
    gorulen.add(giris);
    girdiler.push(giris);
  }
  if (girdiler.length) {
    d.barkodHatasiVar = true;
    sorun.hata(vdpBarkodHatasiMetni(girdiler));
  }

  // 13. Images.
  await gorselleriGom(b, d, [...gorselAnahtarlari]);
  return d;
}

async function gorselleriGom(b: CiktiBaglami, d: VdpDurumu, anahtarlar: string[]): Promise<void> {
  if (!anahtarlar.length) return;
  const { sorun } = b;
  const kitaplik = b.kitaplik;
  const eksik = kitaplik ? eksikVarliklar(kitaplik, anahtarlar) : [...new Set(anahtarlar)];
  const reddedilen = eksik.filter((k) => kitaplik?.reddedilmeSebebi(k) !== undefined);
  const bulunamayan = eksik.filter((k) => kitaplik?.reddedilmeSebebi(k) === undefined);
  if (reddedilen.length) {
    sorun.hata(
      `Görsel türü desteklenmiyor (${reddedilen.length}): ${reddedilen.slice(0, 5).map((k) => `${k} (${kitaplik!.reddedilmeSebebi(k)})`).join(', ')}${reddedilen.length > 5 ? '…' : ''}.`,
    );
  }
  if (bulunamayan.length) {
    sorun.hata(
      `Görsel bulunamadı (${bulunamayan.length}): ${bulunamayan.slice(0, 5).join(', ')}${bulunamayan.length > 5 ? '…' : ''}. Görsel dosyalarını ekle ya da dosya adı sütununu kontrol et.`,
    );
  }
  if (!kitaplik) return;
  for (const anahtar of anahtarlar) {
    const v = kitaplik.find(anahtar);
    if (!v || d.gorseller.has(v.key)) continue;
    try {
      if (v.kind === 'pdf') {
        const kaynak = await PdfBelgesi.load(v.bytes, { ignoreEncryption: true, updateMetadata: false });
        gizliKatmanlariIsaretle(kaynak);
        const [sayfa] = await b.belge.embedPages([kaynak.getPage(0)]);
        d.gorseller.set(v.key, { image: sayfa, rotation: 0 });
      } else if (v.kind === 'png') {
        // A small file may declare a huge picture, which the decoder would unpack whole, or be cut
        // short, which would keep the decoder busy for minutes: checked, and decoded in a worker.
        d.gorseller.set(v.key, { image: await kullaniciPngsiniGom(b.belge, v.bytes), rotation: 0 });
      } else if (v.kind === 'jpeg') {
        // Embedded undecoded, but every preview of the output decodes it at its declared size.
        jpegBoyutunuDenetle(v.bytes);
        d.gorseller.set(v.key, { image: await b.belge.embedJpg(v.bytes), rotation: jpegExifDonusu(v.bytes) });
      }
    } catch {
      sorun.hata(`Görsel okunamadı: ${v.name}. Dosya bozuk ya da desteklenmeyen bir JPEG/PNG olabilir.`);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Drawing and the closing notes

function ciz(b: CiktiBaglami, durum: unknown, sayfa: PDFPage, yuz: TabakaYuzu, g: TabakaGozu, fonts: DejavuCifti): void {
  const d = durum as VdpDurumu | undefined;
  if (!d?.hazir || g.page === null || g.copy === null || g.copy === undefined || g.copy < 0) return;
  const kayit = g.copy + 1;
  const cift = b.c.duplex === true;
  const alanlar = sayfaNoAlanlariniEle(d.vdp.fields, d.vdp, sayfaBilgisi(d, g)).filter((a) => !cift || alanBuYuzdeMi(a, yuz.back));
  if (!alanlar.length) return;
  vdpAlanlariniCiz(sayfa, {
    fields: alanlar,
    values: hucreDegerleri(d, b, g),
    adlar: d.adlar,
    fonts,
    cell: { x: g.x, y: g.y, w: g.w, h: g.h },
    trim: kartOlcusu(d, b, g),
    cellRotation: g.rotation,
    faceHeight: yuz.height,
    yaziBul: (a) => d.alanFontlari.get(a.id) ?? null,
    resolveImage: (deger) => {
      const v = b.kitaplik?.find(deger);
      return v ? d.gorseller.get(v.key) ?? null : null;
    },
    semboller: d.semboller,
    onWarning: (ileti) => {
      if (d.barkodHatasiVar && d.kodAlanAdlari.some((ad) => ileti.startsWith(ad + ': '))) return;
      b.sorun.hata(ileti);
    },
    onTextFit: (a, { tasma, size }) => {
      const kucuk = a.autoShrink && size < Math.min(5, a.size);
      if (!tasma && !kucuk) return;
      let u = d.uyum.get(a.name);
      if (!u) d.uyum.set(a.name, (u = { kesim: new Set(), kutu: new Set(), kucuk: new Set(), oto: a.autoShrink }));
      if (tasma === 'kesim') u.kesim.add(kayit);
      else if (tasma === 'kutu') u.kutu.add(kayit);
      if (kucuk) u.kucuk.add(kayit);
    },
  });
}

function bitir(b: CiktiBaglami, durum: unknown): void {
  const d = durum as VdpDurumu | undefined;
  if (!d) return;
  for (const [ad, u] of d.uyum) {
    if (u.kesim.size) {
      b.sorun.hata(
        `${tirnakli(ad)} alanında yazı kartın dışına taşıyor (${kayitListesi(u.kesim, 8)}): komşu karta basılır. ` +
          (u.oto ? '"Sığdır" en küçük puntoda da sığdıramıyor; kutuyu büyüt ya da metni kısalt.' : 'Alanda "Sığdır"ı aç ya da kutuyu genişlet.'),
      );
    }
    if (u.kutu.size) b.sorun.not(`${tirnakli(ad)} alanında yazı kutudan taşıyor (${kayitListesi(u.kutu, 8)}); kart içinde kalıyor, yerleşimi kontrol et.`);
    if (u.kucuk.size) b.sorun.not(`${tirnakli(ad)} alanında yazı 5 puntonun altına küçüldü (${kayitListesi(u.kucuk, 8)}); baskıda okunmayabilir.`);
  }
}

export const degiskenVeriKancasi: DegiskenVeriKancasi = { hazirla, ciz, bitir };
