// The job-ticket dialog: the job's info edited live (every change is saved with the job at once),
// the montage option with its status, and the save of the one-page A4 ticket PDF.

import { LoaderCircle } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';

import type { IsBilgileri, IsKaydi } from '../editor/isKaydi';
import { hataIletisi } from '../editor/kayitHatalari';
import { tercihleriOku } from '../imposition/tercihler';
import { IsBilgisiAlanlari, Pencere, PencereBasligi } from './IsDiyaloglari';
import {
  IS_EMRI_HAZIRLANAMADI,
  MONTAJ_EKLENEMIYOR,
  isEmriBilgileri,
  isEmriDosyaAdi,
  montajDurumu,
  type IsEmriHazirligi,
} from './isEmriHazirligi';
import { isBilgisiBirlestir } from './islerMantigi';

const ALT_NOT_IPUCU =
  'Tek sayfa A4: işin bütün bilgisi (montaj, tabaka, adet, kesim, katlama), barkod ve 1. tabakanın montajı. Makineye ve kesime işle birlikte verilir.';

/** The ticket drawing, loaded when the dialog first needs it (it brings the barcode and font code). */
const isEmriModulu = () => import('../export/isEmri');

export interface IsEmriPenceresiOzellikleri {
  job: IsKaydi;
  /** The prepared result, or a promise of it. */
  hazirlik: IsEmriHazirligi | Promise<IsEmriHazirligi>;
  /** A change of the info; the caller saves the job with it. */
  onBilgiDegis: (degisiklik: Partial<IsBilgileri>) => void;
  onKapat: () => void;
  /** Saves the ticket PDF; `saved` is false when the user cancelled. */
  onPdfKaydet: (bytes: Uint8Array, ad: string, kaynaklar?: string[]) => Promise<{ saved: boolean }>;
  /** Shows the caller's notice after a save. */
  onKaydedildi: (metin: string) => void;
  bugun: Date;
  /** The company name printed on the ticket; the preferences' by default. */
  firma?: () => string;
  simdi?: () => Date;
}

export function IsEmriPenceresi(p: IsEmriPenceresiOzellikleri) {
  const [bilgi, setBilgi] = useState<IsBilgileri>(() => isBilgisiBirlestir(p.job.info, {}));
  const [hazir, setHazir] = useState<IsEmriHazirligi | null>(() => (p.hazirlik instanceof Promise ? null : p.hazirlik));
  const [hazirlikHatasi, setHazirlikHatasi] = useState('');
  const [durum, setDurum] = useState('');
  const [montajIstenir, setMontajIstenir] = useState(true);
  const [calisiyor, setCalisiyor] = useState(false);
  const [hata, setHata] = useState('');
  const bilgiRef = useRef(bilgi);
  bilgiRef.current = bilgi;
  const canli = useRef(true);
  useEffect(() => () => void (canli.current = false), []);

  useEffect(() => {
    let gecerli = true;
    Promise.resolve(p.hazirlik).then(
      (h) => gecerli && setHazir(h),
      (e: unknown) => gecerli && setHazirlikHatasi(hataIletisi(e) || MONTAJ_EKLENEMIYOR),
    );
    return () => void (gecerli = false);
  }, [p.hazirlik]);

  // The status names what the montage shows: its kind and the sheet size and count.
  useEffect(() => {
    if (!hazir?.montaj) return;
    let gecerli = true;
    void isEmriModulu().then(({ isEmriSatirlari }) => {
      if (gecerli) setDurum(montajDurumu(isEmriSatirlari(isEmriBilgileri(p.job, hazir, '', new Date(0)))));
    });
    return () => void (gecerli = false);
  }, [hazir, p.job]);

  const degis = (d: Partial<IsBilgileri>) => {
    setBilgi((b) => ({ ...b, ...d }));
    p.onBilgiDegis(d);
  };

  const kaydet = async () => {
    setCalisiyor(true);
    setHata('');
    try {
      const h = await p.hazirlik;
      const { isEmriPdfi } = await isEmriModulu();
      const montaj = montajIstenir && h.montaj ? await h.montaj() : null;
      const firma = p.firma ? p.firma() : tercihleriOku().profil.firma;
      const girdi = isEmriBilgileri({ ...p.job, info: bilgiRef.current }, h, firma, p.simdi ? p.simdi() : new Date());
      const pdf = await isEmriPdfi(girdi, montaj);
      const sonuc = await p.onPdfKaydet(pdf, isEmriDosyaAdi(p.job.name), h.kaynaklar);
      if (sonuc.saved) {
        p.onKaydedildi('İş emri kaydedildi.');
        p.onKapat();
        return;
      }
    } catch (e) {
      if (canli.current) setHata(IS_EMRI_HAZIRLANAMADI + (hataIletisi(e) || 'bilinmeyen hata.'));
    }
    if (canli.current) setCalisiyor(false);
  };

  const montajVar = !!hazir?.montaj;
  const bekleniyor = !hazir && !hazirlikHatasi;
  let durumMetni: string;
  if (bekleniyor) durumMetni = ' Montaj görüntüsü hazırlanıyor…';
  else if (hazirlikHatasi) durumMetni = MONTAJ_EKLENEMIYOR;
  else if (montajVar) durumMetni = durum;
  else durumMetni = hazir?.sebep || MONTAJ_EKLENEMIYOR;

  const montajSecimi = (
    <div className="ie-alan ie-montaj">
      Montaj görüntüsü
      <label className="ie-secim">
        <input
          type="checkbox"
          checked={montajIstenir && (bekleniyor || montajVar)}
          disabled={!bekleniyor && !montajVar}
          onChange={(e) => setMontajIstenir(e.target.checked)}
        />
        1. tabakanın montaj görüntüsünü ekle
      </label>
      <p className={`ie-durum${bekleniyor ? ' okunuyor' : ''}`} role="status">
        {bekleniyor ? <LoaderCircle size={13} className="ie-don" aria-hidden="true" /> : null}
        {durumMetni}
      </p>
    </div>
  );

  return (
    <Pencere etiket="İş emri" onKapat={p.onKapat}>
      <form
        onSubmit={(e) => {
          e.preventDefault();
          if (!calisiyor) void kaydet();
        }}
      >
        <PencereBasligi baslik="İş emri" job={p.job} onKapat={p.onKapat} />
        {hazirlikHatasi ? (
          <p className="ie-hata" role="alert">
            {IS_EMRI_HAZIRLANAMADI + hazirlikHatasi}
          </p>
        ) : null}
        <IsBilgisiAlanlari bilgi={bilgi} bugun={p.bugun} onDegis={degis} yan={montajSecimi} />
        {hata ? (
          <p className="ie-hata" role="alert">
            {hata}
          </p>
        ) : null}
        <footer className="ie-alt onay-dugmeler">
          <span className="ie-alt-not" title={ALT_NOT_IPUCU}>
            Tek sayfa A4 · yazdıkların bu işte saklanır
          </span>
          <button type="button" onClick={p.onKapat}>
            Vazgeç
          </button>
          <button type="submit" className="primary" disabled={calisiyor}>
            {calisiyor ? 'Hazırlanıyor…' : 'İş emri PDF’i kaydet'}
          </button>
        </footer>
      </form>
    </Pencere>
  );
}
