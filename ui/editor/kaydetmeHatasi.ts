// Failures of saving an export, told apart from failures of building it: the failure dialog's
// advice to mend the layout or undo the last change fits only the latter.

import type { BaskiDisaAktarimDuzenleyicisi } from './disaAktarimTurleri';

/**
 * A failure of saving what was produced (the folder picker, the save's target, the host's session),
 * as opposed to one of building the file: the failure dialog then does not send the user to the
 * layout.
 */
export class KaydetmeHatasi extends Error {
  constructor(mesaj: string) {
    super(mesaj);
    this.name = 'KaydetmeHatasi';
  }
}

/** Runs a save step; its failure becomes a KaydetmeHatasi with the same message. */
export async function kaydederken<T>(is: () => Promise<T>): Promise<T> {
  try {
    return await is();
  } catch (hata) {
    if (hata instanceof KaydetmeHatasi || !(hata instanceof Error) || !hata.message) throw hata;
    throw new KaydetmeHatasi(hata.message);
  }
}

/** Shows a failure of a run in the failure dialog (`yedek` when it carries no message), marking a failure of saving as such. */
export function hatayiBildir(d: Pick<BaskiDisaAktarimDuzenleyicisi, 'hatayiGoster'>, hata: unknown, yedek: string): string {
  const ileti = hata instanceof Error && hata.message ? hata.message : yedek;
  if (hata instanceof KaydetmeHatasi) d.hatayiGoster(ileti, true);
  else d.hatayiGoster(ileti);
  return ileti;
}
