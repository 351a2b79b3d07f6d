// The one key handler of the active editor: undo, redo and the layout file. The canvas adds its
// zoom keys and the export shortcut here when it comes.

import type { TusBilgisi } from '../shell/klavye';

export type DuzenKisayolu = 'geriAl' | 'yinele' | 'duzeniKaydet';

/** Whether a key goes to a text field (there the field's own undo acts). */
export function yaziAlaniMi(hedef: unknown): boolean {
  if (typeof Element === 'undefined' || !(hedef instanceof Element)) return false;
  const ad = hedef.tagName;
  return ad === 'INPUT' || ad === 'TEXTAREA' || ad === 'SELECT' || (hedef as HTMLElement).isContentEditable === true;
}

/** The editor's shortcut a key asks for, or null (Alt held, a dialog open, typed into a field). */
export function duzenKisayolu(e: TusBilgisi, yaziAlani: boolean, modalAcik: boolean): DuzenKisayolu | null {
  if (!(e.ctrlKey || e.metaKey) || e.altKey || modalAcik || yaziAlani) return null;
  const k = e.key.length === 1 ? e.key.toLowerCase() : e.key;
  if (k === 'z') return e.shiftKey ? 'yinele' : 'geriAl';
  if (k === 'y') return 'yinele';
  if (k === 's' && !e.shiftKey) return 'duzeniKaydet';
  return null;
}
