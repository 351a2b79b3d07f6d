// The export worker: builds the parts of one export with the page's own assembly.

import { disaAktarIscisiGirisi } from '../export/disaAktarIscisiGirisi';
import type { IsciyeIleti } from '../export/disaAktarimIletileri';

interface IsciKapsami {
  onmessage: ((e: MessageEvent<IsciyeIleti>) => void) | null;
  postMessage(ileti: unknown, aktar?: Transferable[]): void;
}

const kapsam = self as unknown as IsciKapsami;
kapsam.onmessage = (e) => {
  void disaAktarIscisiGirisi(e.data, (ileti, aktar) => kapsam.postMessage(ileti, aktar ?? []));
};
