// The messages between the page and its export workers, and the set-up a worker keeps. Plain
// objects that structured cloning carries; the finished PDF's buffer is transferred.

import type { Birim } from '../imposition/birimler';
import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import type { VarlikPaketi } from '../sources/varlikKitapligi';
import type { BoyutRaporu, DisaAktarimSecenekleri } from './kancalar';

/** The options as they travel to a worker: the report callback stays on the page. */
export type IsciSecenekleri = Omit<DisaAktarimSecenekleri, 'rapor'>;

export interface DisaAktarimKurIletisi {
  tur: 'kur';
  bytes: Uint8Array;
  c: DuzenAyarlari;
  /** The package of the job's asset library, rebuilt in the worker. */
  kitaplik?: VarlikPaketi;
  secenek: IsciSecenekleri;
  sayfaAdresi: string;
  birim?: Birim;
  barkodIsci: number;
}

export interface DisaAktarimIsIletisi {
  tur: 'is';
  no: number;
  yuzler?: number[];
}

export interface DisaAktarimIlerlemeIletisi {
  tur: 'ilerleme';
  no: number;
  biten: number;
  toplam: number;
  asama?: 'barkod';
}

export interface DisaAktarimBittiIletisi {
  tur: 'bitti';
  no: number;
  out: Uint8Array;
  notlar: string[];
  boyut?: BoyutRaporu;
}

export interface DisaAktarimHataIletisi {
  tur: 'hata';
  no: number;
  ileti: string;
}

export type IsciyeIleti = DisaAktarimKurIletisi | DisaAktarimIsIletisi;
export type IsciYaniti = DisaAktarimIlerlemeIletisi | DisaAktarimBittiIletisi | DisaAktarimHataIletisi;

export const KURULMADAN_IS = 'Worker kurulmadan iş geldi.';
export const ISCI_ACILAMADI = 'dışa aktarım worker\u2019ı açılamadı';
export const ISCI_ILETISI_OKUNAMADI = 'dışa aktarım worker\u2019ının iletisi okunamadı';
export const ISCI_YANIT_VERMEDI = 'dışa aktarım worker\u2019ı yanıt vermedi';
