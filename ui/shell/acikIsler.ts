// Several windows of the program warn each other when the same job is open in both: each window
// announces the jobs that enter its tabs on the broadcast channel "velmarquin-acik-isler", and a
// window that has the job open answers and shows the warning.

export const ACIK_ISLER_KANALI = 'velmarquin-acik-isler';

export interface YayinKanali {
  postMessage(ileti: unknown): void;
  onmessage: ((olay: { data: unknown }) => void) | null;
  close(): void;
}

export function ikiPencereUyarisi(ad: string | undefined): string {
  return `${ad ?? 'Bu iş'} başka bir VelmarQuin penceresinde de açık. İki pencerede birden değiştirirsen sonra kaydeden öbürünün değişikliğini siler; işi yalnız bir pencerede düzenle.`;
}

export class AcikIsIzleyici {
  private acik: readonly string[] = [];
  private readonly duyurulan = new Set<string>();

  /** Without a channel (the environment has none) the warning is never shown. */
  constructor(
    private readonly kanal: YayinKanali | null,
    private readonly uyar: (id: string) => void,
  ) {
    if (kanal) kanal.onmessage = (olay) => this.geldi(olay.data);
  }

  /** The window's open tabs changed: announce the new ones, forget the closed ones. */
  guncelle(acikSekmeler: readonly string[]): void {
    this.acik = acikSekmeler;
    for (const id of [...this.duyurulan]) if (!acikSekmeler.includes(id)) this.duyurulan.delete(id);
    for (const id of acikSekmeler) {
      if (this.duyurulan.has(id)) continue;
      this.duyurulan.add(id);
      this.gonder({ tur: 'acik', id });
    }
  }

  kapat(): void {
    if (!this.kanal) return;
    this.kanal.onmessage = null;
    try {
      this.kanal.close();
    } catch {
      // already closed
    }
  }

  private gonder(ileti: { tur: string; id: string }): void {
    try {
      this.kanal?.postMessage(ileti);
    } catch {
      // a closed channel: no warning
    }
  }

  private geldi(veri: unknown): void {
    if (!veri || typeof veri !== 'object') return;
    const { tur, id } = veri as { tur?: unknown; id?: unknown };
    if (typeof id !== 'string' || id === '' || !this.acik.includes(id)) return;
    if (tur === 'acik') {
      this.gonder({ tur: 'bende-de', id });
      this.uyar(id);
    } else if (tur === 'bende-de') {
      this.uyar(id);
    }
  }
}
