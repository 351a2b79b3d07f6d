// The shapes the print export run and the sticker export share: what they read of the job, the
// editor's surfaces they write to and the page's services they call. Kept apart from both runs so
// that neither has to import the other for its types.

import type { DisaAktarimKurulumu, DisaAktarimParcasi, HavuzGeriCagrilari, IsciSayisiGirdisi } from '../export/disaAktarimHavuzu';
import type { DisaAktarimSecenekleri } from '../export/kancalar';
import type { CiktiProfili } from '../export/pdfx';
import type { RgbTaramasi } from '../export/rgbTarama';
import type { KesimBicimi, KesimCiktisi } from '../cutting/kesimDosyalari';
import type { StickerAyarlari } from '../cutting/stickerAyarlari';
import type { StickerDurumu } from '../cutting/stickerHatti';
import type { Birim } from '../imposition/birimler';
import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import type { TabakaYuzu } from '../imposition/tabaka';
import type { SistemBellegi } from '../shell/sistemBellegi';
import type { HataOlayi } from '../shell/hataRaporu';
import type { VarlikKitapligi } from '../sources/varlikKitapligi';
import type { KayitIslevleri } from './ciktiKaydi';
import type { IlerlemeDeposu } from './disaAktarmaIlerlemesi';
import type { KesimAkisHizmetleri } from './kesimAkislari';
import type { YasakAlan } from './stickerGirdisi';

/** What the sticker export reads of the editor, at the start of the run. */
export interface StickerDisaAktarimGirdisi {
  durum: StickerDurumu;
  ayar: StickerAyarlari;
  /** The key of the job's current pipeline inputs (`stickerGirdiImzasi`). */
  imza: string;
  /** The current keep-out areas, as the editor builds them. */
  yasakAlanlar: readonly YasakAlan[];
  /** Sends the cut files to the job's cutting machine (the editor's cut flow); the names it placed. */
  makineyeGonder?(taban: string, notlar: string[], uret: (bicim: KesimBicimi) => Promise<KesimCiktisi[]>): Promise<string>;
}

/** What the run reads of the job, once at its start. */
export interface BaskiDisaAktarimGirdisi {
  is: { id: string; ad: string };
  /** The job's source bytes: the whole PDF or a registered skeleton of the stored one. */
  kaynak: Uint8Array;
  /** The source's full size in bytes (the stored size for a skeleton). */
  kaynakBoyutu: number;
  sayfaSayisi: number;
  /** The effective configuration, with the page geometries. */
  c: DuzenAyarlari;
  yuzler: readonly TabakaYuzu[];
  kitaplik?: VarlikKitapligi;
  tercihler: { pdfx4: boolean; boyutKucult: boolean; saydamUyum: boolean; karisimCmyk: boolean; yaziTipiGom: boolean; birim?: Birim };
  /** Split every this many sheets (0: no split) and the proof sheet count (0: off), from the dialog. */
  her: number;
  prova: number;
  /** The RGB measurement the dialog started. */
  rgb?: Promise<RgbTaramasi | null> | RgbTaramasi | null;
  /** Whether the blend scan found a blending problem (the fix applies only then). */
  karisimSorunu?: boolean;
  /** Warnings the preview already knows (label checks), to seed the notes. */
  baslangicNotlari?: readonly string[];
  /** A sticker job's layout: its sheets come from there, not from the sheet builder. */
  sticker?: StickerDisaAktarimGirdisi;
}

/** The editor's surfaces the run writes to. */
export interface BaskiDisaAktarimDuzenleyicisi {
  mesgul(deger: boolean): void;
  asama(metin: string | null): void;
  ilerleme: IlerlemeDeposu;
  bildir(metin: string): void;
  notlariGoster(notlar: string[]): void;
  /** The failure dialog; `kaydetme` when saving what was produced failed, not building it. */
  hatayiGoster(metin: string, kaydetme?: boolean): void;
  /** The size sentence of the last saved export ("Son kayıt: " in the dialog). */
  sonKayit(metin: string): void;
}

export type Montaj = (
  kaynak: Uint8Array,
  c: DuzenAyarlari,
  yuzler: readonly number[] | null,
  hatalar: null,
  kitaplik: VarlikKitapligi | undefined,
  notlar: string[],
  ilerleme: (biten: number, toplam: number, asama?: string) => unknown,
  secenek: DisaAktarimSecenekleri,
) => Promise<Uint8Array>;

/** The page's services the run calls. */
export interface BaskiDisaAktarimHizmetleri {
  tabakaPdfiOlustur: Montaj;
  iscilerleDisaAktar(parcalar: readonly DisaAktarimParcasi[], kurulum: DisaAktarimKurulumu, sayi: number, geri: HavuzGeriCagrilari): Promise<void>;
  /** Whether an error means that the workers are unavailable (then the main thread builds the output). */
  isciHatasiMi(hata: unknown): boolean;
  isciyleDisaAktarilabilir(c: DuzenAyarlari): boolean;
  disaAktarimIsciSayisi(g: IsciSayisiGirdisi): number;
  pickExportFolder(ad: string): Promise<string | null>;
  kayit: KayitIslevleri;
  renkProfiliniAl(id: string): Promise<CiktiProfili | null>;
  yerlesikRenkProfili(): Promise<CiktiProfili | null>;
  sistemBelleginiOku(): Promise<SistemBellegi | null>;
  hataOlayiEkle(olay: Omit<HataOlayi, 'zaman'>): void;
  etkinlikIsaretle(etiket: string): () => void;
  gorevCubuguIlerlemesi(oran?: number | null): void;
  dikkatIste(): void;
  saat(): number;
  /** The processor count the web engine reports. */
  cekirdek(): number | undefined;
  /** The web engine's device memory in GB, when it tells. */
  cihazBellegiGb(): number | undefined;
  gorunur(): boolean;
  birak(): Promise<void>;
  sayfaAdresi(): string;
  /**
   * The font files this run hands to the assembly (this computer's and the job's chosen ones), for
   * the job's page list; may add notes. Asked only with font embedding on.
   */
  yaziTipiAdaylariniTopla?(sira: readonly (number | null)[], notlar: string[]): Promise<DisaAktarimSecenekleri['yaziTipiAdaylari'] | undefined>;
  /** Switches overprint off for white objects (the configuration's white-overprint fix). */
  beyazOverprintiKapat?(bytes: Uint8Array): Promise<{ bytes: Uint8Array }>;
  /** Font-embedding notes go into the toast, not the notes dialog. */
  gommeIletisiMi?(not: string): boolean;
  gommeIletileriniBirlestir?(notlar: readonly string[]): string;
  /** The cutting room: cut lines out of the print, cut files and the machine's hot folder. */
  kesim?: KesimAkisHizmetleri;
}
