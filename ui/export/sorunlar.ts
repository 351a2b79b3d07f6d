// The two kinds of problem an output knows. An error ends an export with its sentence but is only
// collected in a preview, so the editor can show every problem at once; a note is collected in
// both and shown after a successful export. Each sentence is recorded once per call.

export class SorunToplayici {
  private readonly gorulen = new Set<string>();

  /**
   * @param onizleme the preview's warnings list (errors and notes both go there); absent in export
   * @param notlar the export's notes list, or nothing (notes are then dropped)
   */
  constructor(
    private readonly onizleme: string[] | undefined,
    private readonly notlar: string[] | undefined,
  ) {}

  get onizlemeMi(): boolean {
    return this.onizleme !== undefined;
  }

  /** An error-kind problem: throws in export mode, collected in a preview. */
  hata(cumle: string): void {
    if (!this.onizleme) throw new Error(cumle);
    this.ekle(this.onizleme, cumle);
  }

  not(cumle: string): void {
    const hedef = this.onizleme ?? this.notlar;
    if (hedef) this.ekle(hedef, cumle);
  }

  private ekle(hedef: string[], cumle: string): void {
    if (this.gorulen.has(cumle)) return;
    this.gorulen.add(cumle);
    hedef.push(cumle);
  }
}
