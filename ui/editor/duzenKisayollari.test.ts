import { describe, expect, it } from 'vitest';
import { duzenKisayolu } from './duzenKisayollari';

describe('editor shortcuts', () => {
  it.each([
    [{ key: 'z', ctrlKey: true }, false, false, 'geriAl'],
    [{ key: 'Z', metaKey: true }, false, false, 'geriAl'],
    [{ key: 'y', ctrlKey: true }, false, false, 'yinele'],
    [{ key: 'Z', ctrlKey: true, shiftKey: true }, false, false, 'yinele'],
    [{ key: 's', ctrlKey: true }, false, false, 'duzeniKaydet'],
    [{ key: 'S', ctrlKey: true, shiftKey: true }, false, false, null],
    [{ key: 'z', ctrlKey: true, altKey: true }, false, false, null],
    [{ key: 'z', ctrlKey: true }, true, false, null],
    [{ key: 's', ctrlKey: true }, true, false, null],
    [{ key: 'z', ctrlKey: true }, false, true, null],
    [{ key: 'z' }, false, false, null],
  ])('%o in a field %s, dialog %s → %s', (tus, alan, modal, beklenen) => {
    expect(duzenKisayolu(tus, alan, modal)).toBe(beklenen);
  });
});
