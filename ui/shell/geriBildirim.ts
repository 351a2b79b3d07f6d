// Feedback to the program's makers: a kind, a free text and an optional e-mail address, with the
// program's version and the web engine's user-agent text. Nothing of the jobs or PDFs is sent.

import { DIS_ISTEK, PROGRAM_SURUMU, servisAdresi, sinirliMetinOku } from './servisAdresleri';

export const GERI_BILDIRIM_OLAYI = 'velmarquin-geri-bildirim';
export const MESAJ_SINIRI = 4000;
export const GONDERILEMEDI = 'Gönderilemedi.';
export const BAGLANTI_YOK = 'İnternete bağlanılamadı. Bağlantını kontrol edip tekrar dene.';
/** The longest service error text shown, UTF-16 code units. */
const HATA_METNI_SINIRI = 300;

export type GeriBildirimTuru = 'hata' | 'istek' | 'soru' | 'diger';

export const GERI_BILDIRIM_TURLERI: readonly { tur: GeriBildirimTuru; metin: string }[] = [
  { tur: 'hata', metin: 'Bir şey çalışmıyor' },
  { tur: 'istek', metin: 'Şunu da yapsın' },
  { tur: 'soru', metin: 'Sorum var' },
  { tur: 'diger', metin: 'Diğer' },
];

export interface GeriBildirimGirdisi {
  message: string;
  kind: GeriBildirimTuru;
  email: string;
  screen: string;
}

/** The JSON body of one feedback, keys in their order. */
export function geriBildirimGovdesi(g: GeriBildirimGirdisi, kullaniciAjani: string): string {
  return JSON.stringify({
    message: g.message.slice(0, MESAJ_SINIRI),
    kind: g.kind,
    email: g.email,
    screen: g.screen,
    appVersion: PROGRAM_SURUMU,
    platform: kullaniciAjani.slice(0, 200),
  });
}

/** The failure's message as the dialog shows it: network failures become the connection sentence. */
export function geriBildirimHatasi(hata: unknown): Error {
  const ileti = hata instanceof Error ? hata.message : String(hata);
  return new Error(/fetch|network/i.test(ileti) ? BAGLANTI_YOK : ileti);
}

/** Posts one feedback; fails with the sentence to show. Without a configured service: no request. */
export async function geriBildirimGonder(
  g: GeriBildirimGirdisi,
  getir: typeof fetch = (...a) => fetch(...a),
  taban: string = servisAdresi(),
): Promise<void> {
  try {
    if (!taban) throw new Error(BAGLANTI_YOK);
    const yanit = await getir(`${taban}/sendFeedback`, {
      ...DIS_ISTEK,
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: geriBildirimGovdesi(g, typeof navigator === 'undefined' ? '' : navigator.userAgent),
    });
    if (yanit.ok) {
      await yanit.body?.cancel().catch(() => undefined);
      return;
    }
    const metin = await sinirliMetinOku(yanit);
    let govde: unknown = {};
    try {
      govde = metin === null ? {} : JSON.parse(metin);
    } catch {
      govde = {};
    }
    const hataMetni = (govde as { error?: unknown } | null)?.error;
    throw new Error(typeof hataMetni === 'string' && hataMetni !== '' ? hataMetni.slice(0, HATA_METNI_SINIRI) : GONDERILEMEDI);
  } catch (hata) {
    throw geriBildirimHatasi(hata);
  }
}
