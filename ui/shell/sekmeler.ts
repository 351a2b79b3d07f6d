// The shell's tabs and what follows from them: which jobs keep their PDF in memory, the busy
// accounting that holds the window open, and the close guard's reason. Pure state rules; the shell
// component holds the state.

import { EV, type EtkinSekme } from './klavye';

export interface SekmeDurumu {
  /** Open job tabs in the order they were opened, no duplicates. */
  acik: readonly string[];
  etkin: EtkinSekme;
}

export const BOS_SEKMELER: SekmeDurumu = { acik: [], etkin: EV };

/** Opens the job's tab (at the end, unless open) and shows it. */
export function isiAcDurumu(d: SekmeDurumu, id: string): SekmeDurumu {
  return { acik: d.acik.includes(id) ? d.acik : [...d.acik, id], etkin: id };
}

/** Closes the job's tab; closing the active tab shows the jobs home, never a neighbour. */
export function sekmeyiKapatDurumu(d: SekmeDurumu, id: string): SekmeDurumu {
  if (!d.acik.includes(id)) return d;
  return { acik: d.acik.filter((x) => x !== id), etkin: d.etkin === id ? EV : d.etkin };
}

/** A job keeps its PDF while its tab is open and either shown or busy. */
export function pdfTutulurMu(id: string, d: SekmeDurumu, sekmeMesgul: ReadonlyMap<string, number>): boolean {
  return d.acik.includes(id) && (d.etkin === id || (sekmeMesgul.get(id) ?? 0) > 0);
}

/**
 * Busy units: the shell's busy text counts as one while it is non-empty, each editor reports its
 * own. One stable callback per job id; a false never takes a count below 0.
 */
export class MesgulSayaci {
  private genel = 0;
  private readonly sekme = new Map<string, number>();
  private readonly geriCagirmalar = new Map<string, (mesgul: boolean) => void>();

  constructor(private readonly degisti: () => void) {}

  get toplam(): number {
    return this.genel;
  }

  /** The per-tab counts (ids with a count above 0). */
  get sekmeler(): ReadonlyMap<string, number> {
    return this.sekme;
  }

  /** Adds (true) or removes (false) one unit not bound to a tab. */
  genelBirim(ekle: boolean): void {
    this.genel = Math.max(0, this.genel + (ekle ? 1 : -1));
    this.degisti();
  }

  /** The busy callback of a job's tab: the same function for the same id. */
  bildirici(id: string): (mesgul: boolean) => void {
    let f = this.geriCagirmalar.get(id);
    if (!f) {
      f = (mesgul: boolean) => {
        const eski = this.sekme.get(id) ?? 0;
        if (!mesgul && eski === 0) return;
        const yeni = eski + (mesgul ? 1 : -1);
        if (yeni > 0) this.sekme.set(id, yeni);
        else this.sekme.delete(id);
        this.genel = Math.max(0, this.genel + (mesgul ? 1 : -1));
        this.degisti();
      };
      this.geriCagirmalar.set(id, f);
    }
    return f;
  }
}

export const ISLEM_SURUYOR_NEDENI =
  'Bir işlem sürüyor (PDF dışa aktarma ya da dosya okuma). Şimdi kapatırsan yarım kalır; dışa aktarılan dosya eksik olur.';

export function kayitHatasiNedeni(kisaNeden: string): string {
  return `Son değişiklikler kaydedilemedi (${kisaNeden}). Şimdi kapatırsan bu değişiklikler kaybolur. Önce "Düzeni kaydet" ile dosyaya alabilirsin.`;
}

/**
 * "Save failed", kept per job: a successful save of one job does not clear the failure of another.
 * The newest failure's short cause is the close guard's reason.
 */
export class KayitHatalari {
  private readonly hatalar = new Map<string, string>();

  basarisiz(id: string, kisaNeden: string): void {
    this.hatalar.delete(id); // the newest failure goes last
    this.hatalar.set(id, kisaNeden);
  }

  /** The job's record is safe again (saved, or deleted). */
  temiz(id: string): void {
    this.hatalar.delete(id);
  }

  get varMi(): boolean {
    return this.hatalar.size > 0;
  }

  get sonNeden(): string {
    let son = 'depolama alanı dolu';
    for (const neden of this.hatalar.values()) son = neden;
    return son;
  }

  idler(): string[] {
    return [...this.hatalar.keys()];
  }
}

/** Whether the window must be held open, and the reason the close confirmation shows. */
export function kapanisDurumu(
  mesgulMetni: string,
  mesgulSayisi: number,
  kayit: KayitHatalari,
): { tut: boolean; neden: string } {
  if (mesgulMetni !== '' || mesgulSayisi > 0) return { tut: true, neden: ISLEM_SURUYOR_NEDENI };
  if (kayit.varMi) return { tut: true, neden: kayitHatasiNedeni(kayit.sonNeden) };
  return { tut: false, neden: '' };
}
