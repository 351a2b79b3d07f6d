// Taking a settings backup and restoring from one. Restoring adds what is missing and replaces only
// the preferences; this computer's answer about problem reports stays, whatever the backup holds.
// Jobs of an older backup are saved one at a time; when a save fails, the jobs saved before it are
// put into the list first, so that nothing already stored is missing from it until a restart.

import { isNoGecerliMi, type NumaralanacakIs } from '../imposition/isNo';
import { KAGIT_KAYDEDILEMEDI, KagitDizini, STANDARD_PAPERS, type KagitEbadi } from '../imposition/kagitEbatlari';
import { tercihleriDuzelt, type Tercihler } from '../imposition/tercihler';
import { isKaynaginiBosalt } from '../sources/kaynakBilgisi';
import { tasinanIsAdi } from './isAdi';
import { isKaydiniDuzelt, type IsKaydi } from './isKaydi';
import { kayitHatasiMetni } from './kayitHatalari';
import type { SablonDeposu } from './sablonDeposu';
import type { Sablon } from './sablonlar';
import { yedekDosyaAdi, yedekOku, yedekYaz, type YedekSinirlari } from './yedekDosyasi';

export interface YedekAlmaBaglantilari {
  sablonlar: Pick<SablonDeposu, 'sablonDeposuHazir' | 'kayitliSablonlar'>;
  savedPaperSizes(): KagitEbadi[];
  tercihleriOku(): Tercihler;
  /** The program's version. */
  uygulama: string;
  /** Saves the file through the save dialog; `saved` is false when the user cancelled. */
  kaydet(bytes: Uint8Array, dosyaAdi: string, tur: string): Promise<{ saved: boolean }>;
  simdi?(): Date;
}

/** The sentence to show, or an empty text when the save dialog was cancelled. */
export async function yedekAl(b: YedekAlmaBaglantilari): Promise<string> {
  await b.sablonlar.sablonDeposuHazir();
  const an = b.simdi?.() ?? new Date();
  const sablonlar = b.sablonlar.kayitliSablonlar();
  const kagitlar = b.savedPaperSizes();
  const parcalar = yedekYaz({
    tarih: an.toISOString(),
    uygulama: b.uygulama,
    tercihler: b.tercihleriOku(),
    kagitlar,
    sablonlar,
    gorseller: {},
    isler: [],
  });
  const bytes = new TextEncoder().encode(parcalar.join(''));
  const { saved } = await b.kaydet(bytes, yedekDosyaAdi(an), 'application/json');
  if (!saved) return '';
  return `Yedek alındı: ${Object.keys(sablonlar).length} şablon, ${kagitlar.length} kâğıt ebadı ve ayarlar (işler yedeğe girmez).`;
}

export interface GeriYuklemeBaglantilari {
  /** The job list as the shell holds it now. */
  isler(): readonly IsKaydi[];
  isiKaydet(job: IsKaydi, updated?: number): Promise<void>;
  isGorselleriniYaz(kimlik: string, gorseller: unknown[]): Promise<void>;
  /** Numbers for the jobs whose number is invalid or taken by an earlier job of the list. */
  isNolariAta(isler: readonly NumaralanacakIs[]): Map<string, string>;
  /** Puts restored jobs into the job list (which then sorts itself newest first). */
  listeyeEkle(isler: IsKaydi[]): void;
  sablonlar: Pick<SablonDeposu, 'sablonDeposuHazir' | 'kayitliSablonlar' | 'sablonlariEkle'>;
  savedPaperSizes(): KagitEbadi[];
  savePaperSizes(liste: readonly KagitEbadi[]): boolean;
  tercihleriOku(): Tercihler;
  tercihleriYaz(prefs: unknown): boolean;
  sinirlar?: Partial<YedekSinirlari>;
}

export const AYARLAR_KAYDEDILEMEDI =
  'Ayarlar kaydedilemedi: depolama alanı dolmuş olabilir. Eski işleri ya da kullanmadığın şablonları silip yeniden dene.';

function nesneMi(v: unknown): v is Record<string, unknown> {
  return typeof v === 'object' && v !== null && !Array.isArray(v);
}

/** Sorts a job list newest first by `updated` (else `created`). */
export function yeniOnce(isler: IsKaydi[]): IsKaydi[] {
  const zaman = (j: IsKaydi) => (typeof j.updated === 'number' ? j.updated : j.created);
  return [...isler].sort((a, b) => zaman(b) - zaman(a));
}

/**
 * Restores from a backup file and answers the report. Throws an error whose message is the
 * sentence to show when the file is no usable backup (nothing changed) or a job or template cannot
 * be stored (what was restored before stays, and its jobs are in the list).
 */
export async function yedektenGeriYukle(dosya: Blob, b: GeriYuklemeBaglantilari): Promise<string> {
  const y = await yedekOku(dosya, b.sinirlar);

  const mevcutlar = b.isler();
  const kimlikler = new Set(mevcutlar.map((j) => j.id));
  const numarali: NumaralanacakIs[] = mevcutlar
    .filter((j) => isNoGecerliMi(j.no))
    .map((j) => ({ id: j.id, created: j.created, no: j.no }));
  const geriGelen: IsKaydi[] = [];
  let vardi = 0;
  let okunamadi = 0;
  let adiDuzelen = 0;
  const bitir = () => {
    if (geriGelen.length > 0) b.listeyeEkle(geriGelen.splice(0));
  };

  let eklenenIs = 0;
  try {
    for await (const kayit of y.isler()) {
      if (kayit === null) {
        okunamadi++;
        continue;
      }
      const id = kayit.id as string;
      if (kimlikler.has(id)) {
        vardi++;
        continue;
      }
      let gorseller: unknown[];
      try {
        gorseller = await y.gorseller(id);
      } catch {
        okunamadi++;
        continue;
      }
      let job = kayit as unknown as IsKaydi;
      const ad = tasinanIsAdi(job.name);
      if (ad.not) {
        job = { ...job, name: ad.ad };
        adiDuzelen++;
      }
      const atanan = b.isNolariAta([...numarali, { id, created: job.created, no: job.no }]).get(id);
      if (atanan !== undefined) job = { ...job, no: atanan };
      job = isKaydiniDuzelt(job);
      try {
        await b.isiKaydet(job, job.updated);
      } catch (hata) {
        throw new Error(`${job.name} geri yüklenemedi: ${kayitHatasiMetni(hata, 'etiket')}`);
      }
      kimlikler.add(id);
      if (isNoGecerliMi(job.no)) numarali.push({ id, created: job.created, no: job.no });
      geriGelen.push(isKaynaginiBosalt(job));
      eklenenIs++;
      if (gorseller.length > 0) {
        try {
          await b.isGorselleriniYaz(id, gorseller);
        } catch (hata) {
          throw new Error(`${job.name} işinin görselleri geri yüklenemedi: ${kayitHatasiMetni(hata, 'etiket')}`);
        }
      }
    }

    // All of the file's new templates go into the store in one write: saving them one by one
    // would rewrite the whole template object once per template.
    await b.sablonlar.sablonDeposuHazir();
    const yeniSablonlar: Record<string, Sablon> = {};
    for (const [ad, sablon] of Object.entries(y.sablonlar)) {
      if (Object.prototype.hasOwnProperty.call(b.sablonlar.kayitliSablonlar(), ad) || !nesneMi(sablon)) continue;
      yeniSablonlar[ad] = sablon as Sablon;
    }
    let eklenenSablon = 0;
    if (Object.keys(yeniSablonlar).length > 0) {
      const { eklenen, hata } = await b.sablonlar.sablonlariEkle(yeniSablonlar);
      if (hata) throw new Error(hata);
      eklenenSablon = eklenen;
    }

    // Each size is checked against an index of the saved ones and those taken so far: the work
    // grows with the number of sizes, not with its square.
    const kayitli = b.savedPaperSizes();
    const kayitliAdlar = new Set(kayitli.map((m) => m.name));
    const dizin = new KagitDizini([...STANDARD_PAPERS, ...kayitli]);
    const eklenecek: KagitEbadi[] = [];
    for (const k of y.kagitlar) {
      if (!nesneMi(k) || typeof k.name !== 'string') continue;
      const aday = { name: k.name, width: k.width as number, height: k.height as number };
      if (kayitliAdlar.has(aday.name)) continue;
      // The same rule as a size typed into the paper pane: 0–2000 mm, no name or size twice.
      if (dizin.denetle(aday, 'mm') !== '') continue;
      eklenecek.push(aday);
      dizin.ekle(aday);
    }
    if (eklenecek.length > 0 && !b.savePaperSizes([...kayitli, ...eklenecek])) {
      throw new Error(KAGIT_KAYDEDILEMEDI);
    }

    const tercihVar = y.tercihler !== undefined;
    if (tercihVar) {
      const yeni = tercihleriDuzelt(y.tercihler);
      yeni.hataRaporu = b.tercihleriOku().hataRaporu;
      if (!b.tercihleriYaz(yeni)) throw new Error(AYARLAR_KAYDEDILEMEDI);
    }

    bitir();
    const parcalar = [`${eklenenIs} iş, ${eklenenSablon} şablon, ${eklenecek.length} kâğıt ebadı eklendi`];
    if (vardi > 0) parcalar.push(`${vardi} iş zaten vardı, dokunulmadı`);
    if (okunamadi > 0) parcalar.push(`${okunamadi} iş okunamadı (yedekte PDF'i yok ya da bozuk)`);
    if (adiDuzelen > 0) parcalar.push(`${adiDuzelen} işin adı düzeltildi (görünmez yazı yönü karakteri ya da boş ad)`);
    if (tercihVar) parcalar.push('ayarlar yedektekiyle değişti');
    return parcalar.join('; ') + '.';
  } finally {
    bitir();
  }
}
