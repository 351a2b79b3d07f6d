// What every section of the inspector reads and calls, apart from the panel itself so that the
// sections need not import the panel that mounts them.

import type { ReactNode } from 'react';

import type { Birim } from '../imposition/birimler';
import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import type { TabakaYuzu } from '../imposition/tabakaTurleri';
import type { Kategori } from './denetciKurallari';
import type { DuzenGorunumu, DuzenYoneticisi } from './duzenYoneticisi';
import type { IsBilgileri, IsKaydi } from './isKaydi';
import type { YeniKaynak } from './kaynakIslemleri';

/** What every section of the panel reads and calls. */
export interface DenetciBaglami {
  y: DuzenYoneticisi;
  g: DuzenGorunumu;
  /** The effective configuration (what the preview shows). */
  c: DuzenAyarlari;
  birim: Birim;
  degistir: (yama: Partial<DuzenAyarlari>) => boolean;
  /** The faces of the layout, or none when it cannot be built. */
  yuzler: TabakaYuzu[] | null;
  yuzHatasi: string;
  karisik: boolean;
  mesgul: boolean;
  /** Runs a long operation with the editor marked busy. */
  mesgulIle: (is: () => Promise<void>) => Promise<void>;
  ayaraGit: (kategori: Kategori, etiket: string) => void;
  /** Edits the job record's information (customer, reference, notes), not the layout. */
  bilgiGuncelle: (info: IsBilgileri) => void;
  /** The overprint section the editor's checks feed, when it shows. */
  overprintBolumu?: ReactNode;
  /** The printed-mark status message of the label checks, when there is one. */
  hazirIsaretMetni?: string;
  /** Adds picked PDF or image files to a label job's source. */
  dosyaEkle?: (dosyalar: File[]) => void;
  /** Runs an operation that gives the job a new source (the editor's, with its busy state). */
  kaynakIslemi?: (is: (guncel: IsKaydi) => Promise<YeniKaynak | null>, varsayilan: string) => Promise<void>;
}
