// Several windows of the program warn each other when the same job is open in both: each window
// announces the jobs that enter its tabs on the broadcast channel "velmarquin-acik-isler", and a
// window that has the job open answers and shows the warning. The clean-up of old jobs asks the
// other windows on the same channel which jobs they hold open, so that it leaves those alone; its
// count takes every answer, also one that comes long after the question.

export const ACIK_ISLER_KANALI = 'velmarquin-acik-isler';

export interface YayinKanali {
  postMessage(ileti: unknown): void;
  onmessage: ((olay: { data: unknown }) => void) | null;
  close(): void;
}

export function ikiPencereUyarisi(ad: string | undefined): string {
  return `${ad ?? 'Bu iş'} başka bir VelmarQuin penceresinde de açık. İki pencerede birden değiştirirsen sonra kaydeden öbürünün değişikliğini siler; işi yalnız bir pencerede düzenle.`;
}

/** How long the clean-up waits for the other windows to name their open jobs. */
export const ACIK_IS_SORGU_MS = 400;

export class AcikIsIzleyici {
  private acik: readonly string[] = [];
  private readonly duyurulan = new Set<string>();
  private readonly sorgular = new Map<string, { toplanan: Set<string>; gelen?: (ids: ReadonlySet<string>) => void }>();
  private sorguSayaci = 0;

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

  /**
   * The jobs the other windows hold open: asked on the channel, answered by every window that
   * hears it; what came before `bekle` ends is the answer (nothing without a channel).
   */
  async digerPencerelerinAcikIsleri(bekle: () => Promise<void> = () => new Promise((r) => setTimeout(r, ACIK_IS_SORGU_MS))): Promise<Set<string>> {
    if (!this.kanal) return new Set();
    const sorgu = this.yeniSorgu();
    const toplanan = new Set<string>();
    this.sorgular.set(sorgu, { toplanan });
    try {
      this.gonder({ tur: 'hangileri', sorgu });
      await bekle();
      return toplanan;
    } finally {
      this.sorgular.delete(sorgu);
    }
  }

  /**
   * Asks the other windows which jobs they hold open and hands `gelen` every id heard so far each
   * time an answer adds one, however late it comes: a window busy reading a large job answers when
   * it gets to it. The returned function ends the question. Without a channel nothing is asked.
   */
  digerPencerelerinAcikIsleriniIzle(gelen: (ids: ReadonlySet<string>) => void): () => void {
    if (!this.kanal) return () => undefined;
    const sorgu = this.yeniSorgu();
    this.sorgular.set(sorgu, { toplanan: new Set(), gelen });
    this.gonder({ tur: 'hangileri', sorgu });
    return () => {
      this.sorgular.delete(sorgu);
    };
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

  private yeniSorgu(): string {
    return `${Date.now().toString(36)}-${++this.sorguSayaci}-${Math.random().toString(36).slice(2)}`;
  }

  private gonder(ileti: { tur: string; [alan: string]: unknown }): void {
    try {
      this.kanal?.postMessage(ileti);
    } catch {
      // a closed channel: no warning
    }
  }

  private geldi(veri: unknown): void {
    if (!veri || typeof veri !== 'object') return;
    const { tur, id, sorgu, ids } = veri as { tur?: unknown; id?: unknown; sorgu?: unknown; ids?: unknown };
    if (tur === 'hangileri' && typeof sorgu === 'string') {
      this.gonder({ tur: 'bunlar', sorgu, ids: [...this.acik] });
      return;
    }
    if (tur === 'bunlar' && typeof sorgu === 'string') {
      const s = this.sorgular.get(sorgu);
      if (!s || !Array.isArray(ids)) return;
      const once = s.toplanan.size;
      for (const x of ids) if (typeof x === 'string') s.toplanan.add(x);
      if (s.gelen && s.toplanan.size > once) s.gelen(new Set(s.toplanan));
      return;
    }
    if (typeof id !== 'string' || id === '' || !this.acik.includes(id)) return;
    if (tur === 'acik') {
      this.gonder({ tur: 'bende-de', id });
      this.uyar(id);
    } else if (tur === 'bende-de') {
      this.uyar(id);
    }
  }
}
