// One entry to both nesting engines: the layout shape of the input picks the grid or the tight one.

import { dizimiDenetle } from './dizimDenetimi';
import type { DizimDenetimi, DizimGirdisi, DizimSonucu, IlerlemeBildirimi } from './dizimGeometri';
import { sekleGoreDiz } from './izgara';
import { sikiDiz } from './sikiDizim';

export function dizimSekliyleDiz(girdi: DizimGirdisi, ilerleme?: IlerlemeBildirimi): DizimSonucu {
  return girdi.dizimSekli === 'izgara' ? sekleGoreDiz(girdi, ilerleme) : sikiDiz(girdi, ilerleme);
}

export function dizVeDenetle(girdi: DizimGirdisi, ilerleme?: IlerlemeBildirimi): { sonuc: DizimSonucu; denetim: DizimDenetimi } {
  const sonuc = dizimSekliyleDiz(girdi, ilerleme);
  return { sonuc, denetim: dizimiDenetle(sonuc, girdi) };
}
