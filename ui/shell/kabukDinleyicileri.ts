// The shell's window-wide listeners as hooks, so that the shell component only draws: its keyboard
// shortcuts, the keyboard-wedge scanner that opens a job by its number, and the mark of a drag that
// started inside the page (such a drag never counts as dropping files).

import { useEffect, useRef, type RefObject } from 'react';

import { BarkodOkuyucu } from '../imposition/isNo';
import type { KabukYoneticisi } from './kabukYoneticisi';
import { EV, kisayolEylemi, type EtkinSekme } from './klavye';
import { enUstModal, kisayolListesiniAc } from './korumalar';

/** The shell's shortcuts, acting on the current state: `eklenebilir` when the shell is ready and idle. */
export function useKabukKisayollari(yonetici: KabukYoneticisi, eklenebilir: boolean, etkin: EtkinSekme, dosyaSec: () => void): void {
  useEffect(() => {
    const tus = (e: KeyboardEvent) => {
      const eylem = kisayolEylemi(e, enUstModal() !== undefined);
      if (eylem === null) return;
      if (eylem === 'yut') return;
      if (eylem.tur === 'kisayolListesi') kisayolListesiniAc();
      else if (eylem.tur === 'dosyaSec') {
        if (eklenebilir) dosyaSec();
      } else if (eylem.tur === 'sekmeKapat') {
        if (etkin !== EV) yonetici.sekmeyiKapat(etkin);
      } else yonetici.sekmeKaydir(eylem.adim);
    };
    window.addEventListener('keydown', tus);
    return () => window.removeEventListener('keydown', tus);
  }, [yonetici, eklenebilir, etkin, dosyaSec]);
}

/** A keyboard-wedge scanner typing a job number anywhere outside a text field opens that job. */
export function useBarkodlaIsAcma(yonetici: KabukYoneticisi): void {
  useEffect(() => {
    const okuyucu = new BarkodOkuyucu();
    let zamanlayici: number | undefined;
    const tus = (e: KeyboardEvent) => {
      if (e.ctrlKey || e.altKey || e.metaKey) return;
      const t = e.target;
      if (
        t instanceof HTMLInputElement ||
        t instanceof HTMLTextAreaElement ||
        t instanceof HTMLSelectElement ||
        (t instanceof HTMLElement && t.closest('[contenteditable="true"]'))
      ) {
        return;
      }
      // The key's own time stamp (when it was pressed), not the time this listener runs: a busy
      // page handles a scanner's burst late and all at once, and the gaps between the presses are
      // what tells a scanner from typing.
      const simdi = e.timeStamp > 0 ? e.timeStamp : performance.now();
      const no = okuyucu.tus(e.key, simdi, e.repeat);
      if (no !== null || okuyucu.okuyucuMu(simdi)) {
        e.preventDefault();
        e.stopImmediatePropagation();
      }
      window.clearTimeout(zamanlayici);
      if (no !== null) yonetici.isNoIleAc(no);
      else zamanlayici = window.setTimeout(() => yonetici.isNoIleAc(okuyucu.bitir()), 150);
    };
    window.addEventListener('keydown', tus, true);
    return () => {
      window.removeEventListener('keydown', tus, true);
      window.clearTimeout(zamanlayici);
    };
  }, [yonetici]);
}

/** True while a drag that started inside the page is under way. */
export function useIcerdenSurukleme(): RefObject<boolean> {
  const icerden = useRef(false);
  useEffect(() => {
    const basla = () => (icerden.current = true);
    const bitir = () => (icerden.current = false);
    document.addEventListener('dragstart', basla, true);
    document.addEventListener('dragend', bitir, true);
    document.addEventListener('drop', bitir, true);
    return () => {
      document.removeEventListener('dragstart', basla, true);
      document.removeEventListener('dragend', bitir, true);
      document.removeEventListener('drop', bitir, true);
    };
  }, []);
  return icerden;
}
