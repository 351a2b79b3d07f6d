// The fonts of a customer's PDF that cannot be embedded, each with a button to pick the
// customer's own .ttf or .otf file when a file may help (shown in the export dialog).

import { useRef } from 'react';

import './denetim.css';

export interface GomulemeyenYazi {
  ad: string;
  sebep: string;
  secilebilir?: boolean;
}

export interface GomulemeyenYaziTipleriOzellikleri {
  oneri: { bulunamayan: readonly GomulemeyenYazi[] } | null | undefined;
  onSec: (yaziAdi: string, dosya: File) => void;
  not?: string | null;
  bekliyor?: boolean;
}

export function GomulemeyenYaziTipleri({ oneri, onSec, not, bekliyor }: GomulemeyenYaziTipleriOzellikleri) {
  const girdi = useRef<HTMLInputElement>(null);
  const secilen = useRef<string | null>(null);
  const liste = oneri?.bulunamayan ?? [];
  if (liste.length === 0 && !not) return null;
  return (
    <div className="gomulemeyen-yazilar">
      {liste.length > 0 && (
        <>
          <p>Gömülemeyen:</p>
          <ul>
            {liste.map((y) => (
              <li key={y.ad}>
                {y.ad} ({y.sebep})
                {y.secilebilir && (
                  <button
                    type="button"
                    aria-label={`${y.ad} için yazı tipi dosyasını seç`}
                    title="Müşterinin gönderdiği .ttf / .otf dosyasını seç: adı ve harf genişlikleri tutarsa bu işte gömülür"
                    disabled={bekliyor}
                    onClick={() => {
                      secilen.current = y.ad;
                      girdi.current?.click();
                    }}
                  >
                    Yazı tipi dosyasını seç…
                  </button>
                )}
              </li>
            ))}
          </ul>
        </>
      )}
      {bekliyor ? <p role="status">Seçilen yazı tipi dosyası denetleniyor…</p> : not ? <p role="status">{not}</p> : null}
      <input
        ref={girdi}
        type="file"
        accept=".ttf,.otf"
        aria-label="Yazı tipi dosyası"
        hidden
        onChange={(e) => {
          const dosya = e.currentTarget.files?.[0];
          const ad = secilen.current;
          e.currentTarget.value = '';
          if (dosya && ad !== null) onSec(ad, dosya);
        }}
      />
    </div>
  );
}
