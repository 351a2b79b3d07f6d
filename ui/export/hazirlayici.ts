// The page's one preparer of source documents: the shared cache of prepared documents, with form
// fields whose text the standard font cannot show drawn in DejaVu Sans. The output assembly and
// the cached scans of a source go through it; tests may put their own in its place.

import { hazirlanmisBelgeOnbellegi, hazirlayiciOlustur, type Hazirlayici } from '../sources/kaynakHazirligi';
import { dejavuGom } from './dejavu';

let hazirlayici: Hazirlayici | undefined;

export function hazirlayiciyiAyarla(h: Hazirlayici | undefined): void {
  hazirlayici = h;
}

export function simdikiHazirlayici(): Hazirlayici {
  hazirlayici ??= hazirlayiciOlustur(hazirlanmisBelgeOnbellegi, async (belge) => (await dejavuGom(belge)).regular);
  return hazirlayici;
}
