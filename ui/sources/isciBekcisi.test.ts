import { describe, expect, it, vi } from 'vitest';

import { IsciBekcisi } from './isciBekcisi';
import { ElleSaat } from './sinama/elleSaat';

describe('IsciBekcisi', () => {
  it('calls a worker dead after the bound of silence while work is in flight, once', () => {
    const saat = new ElleSaat();
    const sustu = vi.fn();
    const b = new IsciBekcisi(10_000, sustu, saat);
    b.bekle();
    saat.ilerle(9_999);
    expect(sustu).not.toHaveBeenCalled();
    saat.ilerle(1_000);
    expect(sustu).toHaveBeenCalledTimes(1);
    expect(b.calisiyor).toBe(false);
    saat.ilerle(60_000);
    expect(sustu).toHaveBeenCalledTimes(1);
  });

  it('every message starts the silence again: a slow worker that keeps talking is never ended', () => {
    const saat = new ElleSaat();
    const sustu = vi.fn();
    const b = new IsciBekcisi(10_000, sustu, saat);
    b.bekle();
    for (let i = 0; i < 100; i++) {
      saat.ilerle(9_000);
      b.duydu();
    }
    expect(sustu).not.toHaveBeenCalled();
  });

  it('counts nothing while no work is in flight, and starts from zero with the next', () => {
    const saat = new ElleSaat();
    const sustu = vi.fn();
    const b = new IsciBekcisi(10_000, sustu, saat);
    b.bekle();
    saat.ilerle(8_000);
    b.dur();
    expect(saat.kurulu).toBe(0);
    saat.ilerle(600_000);
    b.bekle();
    // Asked again while running: the clock goes on, only the bound may change.
    saat.ilerle(5_000);
    b.bekle(20_000);
    saat.ilerle(14_000);
    expect(sustu).not.toHaveBeenCalled();
    saat.ilerle(1_000);
    expect(sustu).toHaveBeenCalledTimes(1);
  });

  it('a pause of the calling thread counts as two seconds only: the bound stretches, it does not end a worker whose answer waits in the queue', () => {
    const saat = new ElleSaat();
    const sustu = vi.fn();
    const b = new IsciBekcisi(10_000, sustu, saat);
    b.bekle();
    // The page itself was busy for five minutes; the worker's answer arrives right after.
    saat.tutuldu(300_000);
    expect(sustu).not.toHaveBeenCalled();
    b.duydu();
    // Held again and again: each pause adds 2 s, so the fifth ends it.
    for (let i = 0; i < 4; i++) saat.tutuldu(60_000);
    expect(sustu).not.toHaveBeenCalled();
    saat.tutuldu(60_000);
    expect(sustu).toHaveBeenCalledTimes(1);
  });
});
